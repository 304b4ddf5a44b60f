// The software backend's operations (not yet written).
#include "common/extended/SoftFloat80.h"

#include <cstdlib>

namespace ext::soft {

Float80 operator+(Float80, Float80) { std::abort(); }
Float80 operator-(Float80, Float80) { std::abort(); }
Float80 operator*(Float80, Float80) { std::abort(); }
Float80 operator/(Float80, Float80) { std::abort(); }
bool operator==(Float80, Float80) { std::abort(); }
bool operator<(Float80, Float80) { std::abort(); }
bool operator<=(Float80, Float80) { std::abort(); }
Float80 Float80::squareRoot(Float80) { std::abort(); }
Float80 Float80::nearestIntegral(Float80) { std::abort(); }
Float80 Float80::scaled(Float80, int) { std::abort(); }
double Float80::roundedToDouble() const { std::abort(); }
float Float80::roundedToSingle() const { std::abort(); }
int64_t Float80::truncatedToInt64() const { std::abort(); }

}  // namespace ext::soft
