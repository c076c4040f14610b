// The generated program the shader benchmarks share: many instructions of
// mixed arithmetic, relative addressing and macros, as vertex or pixel shader.
#pragma once

#include <string>

inline const char* const Versions[] = {"vs_3_0", "ps_3_0", "vs_3_sw", "ps_3_sw"};

// A register name such as r7 or c120.
inline std::string Register(char kind, int number) {
  std::string name(1, kind);
  name += std::to_string(number);
  return name;
}

// The body is the same for every version; only the relative operand differs,
// since pixel shaders index their inputs with aL and take no constant index.
inline std::string GenerateProgram(int version, int instructions) {
  const bool vertex = version % 2 == 0;
  std::string text = std::string(Versions[version]) + "\n";
  text += vertex
              ? "#define REL(k) c[a0.x + k]\ndcl_position v0\ndcl_texcoord0 v1\nmova a0.x, c0.x\n"
              : "#define REL(k) v[aL + k]\ndcl_texcoord0 v0\ndcl_texcoord1 v1\n";
  text += "#define MADD(d, a, b, c) mad d, a, b, c\n#define BIAS 1\n";
  for (int i = 0; i < 32; ++i) text += "mov " + Register('r', i) + ", c0\n";
  for (int i = 0; i < instructions; ++i) {
    const std::string r = Register('r', i % 32);
    const std::string s = Register('r', (i * 7 + 3) % 32);
    const std::string c = Register('c', i % 200);
    switch (i % 8) {
      case 0:
        text += "mov " + r + ", " + c + "\n";
        break;
      case 1:
        text += "add " + r + ".xyz, " + s + ", -" + c + ".yzwx\n";
        break;
      case 2:
        text += "MADD(" + r + ", " + s + ", " + c + ", REL(" + std::to_string(i % 2) + "))\n";
        break;
      case 3:
        text += "dp4 " + r + ".x, " + s + ", v1\n";
        break;
      case 4:
        text += "mul_sat " + r + ", " + s + "_abs, REL(BIAS)\n";
        break;
      case 5:
        text += "rsq " + r + ".w, " + s + ".x ; reciprocal root\n";
        break;
      case 6:
        text += "sub " + r + ", " + s + ", " + c + ".w\n";
        break;
      default:
        text += "max " + r + ", " + s + ", " + c + "\n";
        break;
    }
  }
  if (!vertex) text += "mov oC0, r0\n";
  return text;
}
