// The PNG functions for the WebAssembly unit tests, which have no libpng:
// every call fails with its reason.

#include "host/png/png_image.h"

namespace obrobka {

bool write_png(const std::string&, const Picture&, std::string& error, bool, bool) {
    error = "no PNG files in the WebAssembly tests";
    return false;
}

bool read_png(const std::string&, Picture&, std::string& error) {
    error = "no PNG files in the WebAssembly tests";
    return false;
}

}  // namespace obrobka
