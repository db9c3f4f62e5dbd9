#pragma once
#include <cstdint>

#include <panelkit/core/Exceptions.h>

namespace panelkit {

// 32-bit signed arithmetic with overflow detection: the picture controls do
// their layout with these, and an overflow surfaces as EIntOverflow.
namespace Checked {

///@{
/// a + b, a - b and a * b; EIntOverflow when the result does not fit in 32 bits.
inline int32_t Add(int32_t a, int32_t b) {
    int32_t r;
    if (__builtin_add_overflow(a, b, &r)) throw EIntOverflow();
    return r;
}

inline int32_t Sub(int32_t a, int32_t b) {
    int32_t r;
    if (__builtin_sub_overflow(a, b, &r)) throw EIntOverflow();
    return r;
}

inline int32_t Mul(int32_t a, int32_t b) {
    int32_t r;
    if (__builtin_mul_overflow(a, b, &r)) throw EIntOverflow();
    return r;
}
///@}

/// Integer division truncating toward zero (as `div` does).
inline int32_t Div(int32_t a, int32_t b) {
    if (b == 0) throw EIntOverflow();
    if (a == INT32_MIN && b == -1) throw EIntOverflow();
    return a / b;
}

}  // namespace Checked

}  // namespace panelkit
