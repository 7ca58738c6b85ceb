// glossbridge --diagnose: where the language pack was looked for, what is at each place, and
// why the one that would be used does or does not open; and the PDF library in use.
#pragma once

#include <ostream>

namespace glossbridge {

// Writes the report; true when the language pack opens.
bool diagnosePack(std::ostream& out);

}  // namespace glossbridge
