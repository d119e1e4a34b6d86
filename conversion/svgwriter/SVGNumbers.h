#pragma once

#include <string>

namespace librevenge {
class RVNGProperty;
}

namespace tessaly {

// Four decimals, a full stop, no minus sign for values that round to zero at
// that precision's threshold (|v| < 0.0001), and 0.0000 for values that are
// not finite.
std::string formatNumber(double value);
void appendNumber(std::string &out, double value);

// A length property in inches, by its unit. Lengths are written in points.
double toInches(const librevenge::RVNGProperty &property);
void appendLength(std::string &out, const librevenge::RVNGProperty &property);

// An angle in degrees reduced so that turn-at-a-time normalising loops stay
// short: beyond 100 turns it is replaced by its exact remainder of one turn;
// angles that are not finite give not-a-number. Smaller angles are returned
// unchanged, so ordinary drawings get exactly the loops' own results.
double reducedAngle(double degrees);

// The shortest general form with six significant digits, as "%g" writes it.
void appendGeneralNumber(std::string &out, double value);

} // namespace tessaly
