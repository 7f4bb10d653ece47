#include "fake_signing_window.h"

namespace Testing {

void FakeSigning::SetFiles(const QString &fileIn, const QString &fileOut) {
    in = fileIn;
    out = fileOut;
}

} // namespace Testing
