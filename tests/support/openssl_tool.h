#pragma once

#include "tests/support/environment.h"

namespace kivo::test {

/// Runs `openssl COMMAND` with the GOST engine.
inline ProcessResult openssl(const QString& command, const QStringList& arguments) {
    return runTool("openssl", QStringList{command, "-engine", "gost"} + arguments);
}

/// Whether OpenSSL finds every signature in the file's ".sig" right. Who issued the certificates is not asked.
inline bool signatureVerifies(const QString& file) {
    return openssl("cms", {"-verify", "-binary", "-noverify", "-inform", "DER", "-in", file + ".sig", "-content", file,
                           "-out", "/dev/null"})
               .exitCode == 0;
}

} // namespace kivo::test
