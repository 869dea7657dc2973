#include <cstdio>
#include <limits>

#include <sys/stat.h>

#include "files/bmp_reader.h"
#include "files/dos_file.h"
#include "files/files.h"
#include "screen/canvas.h"
#include "screen/console.h"

namespace obrobka {

namespace {

// The picture file read byte by byte at the positions the reader asks for;
// reads in file order need no seek.
struct PictureFile {
    std::FILE* file = nullptr;
    std::uint64_t size = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t position = 0;
};

int byte_at(PictureFile& picture, std::uint64_t position) {
    if (position >= picture.size) return -1;
    if (position != picture.position) {
        if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return -1;
        if (::fseeko(picture.file, static_cast<off_t>(position), SEEK_SET) != 0) return -1;
        picture.position = position;
    }
    const int byte = std::getc(picture.file);
    if (byte == EOF) {
        picture.position = std::numeric_limits<std::uint64_t>::max();
        return -1;
    }
    ++picture.position;
    return byte;
}

}  // namespace

void bmp(const char* fname, std::int16_t x0, std::int16_t y0) {
    PictureFile picture;
    picture.file = open_for_reading(fname);
    if (picture.file == nullptr) {
        printf("Fail Welcome.bmp is non found");
        return;
    }
    struct stat info {};
    if (::fstat(::fileno(picture.file), &info) == 0 && S_ISREG(info.st_mode)) {
        picture.size = static_cast<std::uint64_t>(info.st_size);
    }
    const ByteAt bytes = [&picture](std::uint64_t position) { return byte_at(picture, position); };
    const BmpHeader header = read_bmp_header(bytes);
    draw_bmp_pixels(header, bytes, x0, y0, [](int x, int y, int color) { putpixel(x, y, color); });
    std::fclose(picture.file);
    // Written after the pixels, not before them: the picture would cover the
    // message at once, and the scrambled picture would stand unexplained.
    if (header.bpp != 4) printf("Picture is not 16-color's");
}

}  // namespace obrobka
