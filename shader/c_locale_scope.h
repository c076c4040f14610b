// CLocaleScope: the "C" locale for this thread while one assembly runs,
// so numbers in messages print with a full stop and characters classify as in
// "C" whatever locale the host program chose. The previous one returns at
// scope end.
#pragma once

#include <locale.h>
#include <clocale>

class CLocaleScope {
 public:
  CLocaleScope()
      : locale_(newlocale(LC_ALL_MASK, "C", locale_t{})),
        previous_(locale_ != locale_t{} ? uselocale(locale_) : locale_t{}) {}
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;
  ~CLocaleScope() {
    if (locale_ == locale_t{}) return;
    uselocale(previous_);
    freelocale(locale_);
  }

 private:
  locale_t locale_;
  locale_t previous_;
};
