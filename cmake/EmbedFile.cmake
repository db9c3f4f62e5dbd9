# Script mode: writes OUT, a C++ source holding each of FILES as a byte array
# registered under the matching name of NAMES ("|"-separated lists). ID names
# the set: panelkit::embedded::ID() registers it (once, however often it is
# called), and a static object calls it before main.
string(REPLACE "|" ";" names "${NAMES}")
string(REPLACE "|" ";" files "${FILES}")
set(body "// Generated at build time; do not edit.\n#include <cstddef>\n\nnamespace panelkit {\nvoid RegisterResource(const char* name, const unsigned char* data, std::size_t size);\n}\n\nnamespace {\n")
set(regs "")
set(k 0)
foreach(name IN LISTS names)
  list(GET files ${k} file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  string(APPEND body "const unsigned char kRes${k}[] = {\n${bytes}0};\n")
  string(APPEND regs "        panelkit::RegisterResource(\"${name}\", kRes${k}, ${size});\n")
  math(EXPR k "${k} + 1")
endforeach()
string(APPEND body "}  // namespace\n\nnamespace panelkit::embedded {\nvoid ${ID}() {\n    static const bool done = [] {\n${regs}        return true;\n    }();\n    (void)done;\n}\n}  // namespace panelkit::embedded\n\nnamespace {\nstruct Registrar {\n    Registrar() { panelkit::embedded::${ID}(); }\n};\nconst Registrar kRegistrar;\n}  // namespace\n")
file(WRITE "${OUT}.tmp" "${body}")
file(RENAME "${OUT}.tmp" "${OUT}")
