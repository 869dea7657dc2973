/*
 * Writes and reads pictures as palette PNGs through libpng, with one byte a pixel in memory.
 * libpng reports an error by a longjmp back to the setjmp in the same function, which frees the
 * libpng structures, sets error and returns false. FileCloser closes the file on those early
 * returns.
 */
#include "host/png/png_image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include "screen/palette.h"

namespace obrobka {

namespace {

// write_png sets file to null before it closes the file itself, since a second fclose of the same
// FILE is undefined.
struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file != nullptr) std::fclose(file);
    }
};

}  // namespace

bool write_png(const std::string& path, const Picture& picture, std::string& error, bool exclusive, bool synced) {
    // O_EXCL so that a screenshot never replaces a file that appeared meanwhile.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // Once this succeeds the FILE owns the descriptor and fclose closes both; a failed fdopen
    // leaves the descriptor open, hence its own close below.
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    FileCloser closer{file};

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        error = "out of memory";
        return false;
    }
    // Made before setjmp, so that a longjmp does not pass over its construction.
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = path + ": write failed";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colors[16];
    for (int i = 0; i < 16; ++i) {
        // The cast keeps the low byte: 0xAA5500 gives red 0xAA, green 0x55 and blue 0.
        colors[i].red = static_cast<png_byte>(palette_rgb[static_cast<std::size_t>(i)] >> 16);
        colors[i].green = static_cast<png_byte>(palette_rgb[static_cast<std::size_t>(i)] >> 8);
        colors[i].blue = static_cast<png_byte>(palette_rgb[static_cast<std::size_t>(i)]);
    }
    png_set_PLTE(png, info, colors, 16);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(
            picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width));
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closed by hand from here, because fclose can still fail as it writes out the last buffered
    // bytes, and FileCloser would lose that result.
    closer.file = nullptr;
    // fflush comes first: fsync reaches what the kernel holds, not bytes still in the FILE's
    // buffer.
    if (synced && (std::fflush(file) != 0 || ::fsync(fd) != 0)) {
        error = path + ": " + std::strerror(errno);
        std::fclose(file);
        return false;
    }
    if (std::fclose(file) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool read_png(const std::string& path, Picture& picture, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    FileCloser closer{file};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "out of memory";
        return false;
    }
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + ": not a readable PNG";
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + ": not an indexed PNG";
        return false;
    }
    // Pixels of 1, 2 or 4 bits are unpacked to a byte each, as the rows below expect. This has to
    // be set before png_read_update_info, which applies it.
    png_set_packing(png);
    png_read_update_info(png, info);
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    // A read that fails past this point leaves the picture with its new size and its old pixels
    // gone.
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0);
    rows.resize(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        rows[static_cast<std::size_t>(y)] =
            picture.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width);
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // The flag is not read from the file, so the height tells: 480 is the canvas, 400 the console.
    picture.graphics = picture.height == 480;
    return true;
}

}  // namespace obrobka
