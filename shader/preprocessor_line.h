// PreprocessorLine: what the preprocessor knows about the line it reads:
// whether the next token starts a line (where '#' opens a directive) and
// whether the directive on it has failed (its error is reported once and the
// rest of the line is dropped quietly).
#pragma once

class PreprocessorLine {
 public:
  bool AtStart() const { return atStart_; }
  bool DirectiveFailed() const { return directiveFailed_; }

  // After the '#' of a directive.
  void BeginDirective() {
    atStart_ = false;
    directiveFailed_ = false;
  }
  void FailDirective() { directiveFailed_ = true; }
  // A line end (or the end of an included file) was read.
  void End() { atStart_ = true; }
  // A token that is not a line end was read.
  void Continue() { atStart_ = false; }

 private:
  bool atStart_ = true;
  bool directiveFailed_ = false;
};
