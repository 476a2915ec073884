/*
 * Ignores the view and prints only the log's byte count to standard error.
 */
#include "tools/seismometer/SeismometerExport.h"

#include <cstdio>

namespace SeismometerExport {

void send(SeismometerView&, const std::string& csvText) {
    std::fprintf(stderr, "metrova: the seismometer's export by e-mail is not wired yet (%zu bytes of log)\n",
                 csvText.size());
}

} // namespace SeismometerExport
