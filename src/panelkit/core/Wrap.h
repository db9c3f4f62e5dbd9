#pragma once
#include <cstdint>

namespace panelkit {

/// Plain 32-bit arithmetic that wraps around instead of trapping, as the
/// components' geometry does by design: extreme values stay defined, and
/// going through uint32_t keeps the wrap well defined in C++. Arithmetic that
/// must not wrap (the picture control's layout) uses Checked.h instead, which
/// throws EIntOverflow.
inline int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
/// a - b, wrapping.
inline int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
/// a * b, wrapping.
inline int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace panelkit
