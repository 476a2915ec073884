#pragma once
// SEAM: where the seismometer's data menu hands its log to the shared CSV export by e-mail. Until
// that export is in the tree, sending writes nothing and says so on standard error.

#include <string>

class SeismometerView;

namespace SeismometerExport {

void send(SeismometerView& view, const std::string& csvText);

} // namespace SeismometerExport
