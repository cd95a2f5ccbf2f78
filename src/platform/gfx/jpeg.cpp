/*
 * Decodes a JPEG held in memory into opaque 32-bit pixels with libjpeg. The library reports
 * failure through callbacks that must not return, so the handlers jump back to the setjmp in
 * DecodeJpeg, which frees the decoder and returns false.
 */
#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "platform/gfx/image.h"

namespace gfx {

namespace {

// Progressive files with very many scans take long to decode; real ones have a dozen or so.
constexpr int kMaxScans = 256;

// The library's struct must stay the first member: the callbacks get a pointer to it and cast that
// to the whole ErrorManager.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Formats the message before jumping, while the decoder's error details are still there.
[[noreturn]] void OnError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings (premature end of data, corrupt segments) mean a damaged file: refuse it.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level < 0) OnError(cinfo);
}

void OnProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    // Scan 257 is the first to be refused.
    if (d->input_scan_number > kMaxScans) {
        auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(e->message, sizeof e->message, "too many scans");
        std::longjmp(e->jump, 1);
    }
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, Image& out, std::string* error) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress{};
    // These objects are declared ahead of setjmp so that a jump back skips no destructors.
    std::vector<uint8_t> row;
    std::vector<uint32_t> pixels;
    std::string why;
    err.message[0] = 0;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    err.base.emit_message = OnMessage;
    // Set before the decoder is created, since any library call from there on may jump here.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (error) *error = std::string("JPEG: ") + (why.empty() ? err.message : why.c_str());
        return false;
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = OnProgress;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // Checked between reading the header and starting decompression, so an oversized image is
    // refused before memory for its pixels is allocated.
    if (!CheckImageSize(cinfo.image_width, cinfo.image_height, &why)) std::longjmp(err.jump, 1);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3) {
        why = "unexpected colour layout";
        std::longjmp(err.jump, 1);
    }
    uint32_t w = cinfo.output_width, h = cinfo.output_height;
    row.resize(size_t(w) * 3);
    pixels.resize(size_t(w) * h);
    while (cinfo.output_scanline < h) {
        // The row number is taken before the read, because jpeg_read_scanlines advances
        // output_scanline.
        uint32_t y = cinfo.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) {
            why = "the image data ends early";
            std::longjmp(err.jump, 1);
        }
        uint32_t* dst = pixels.data() + size_t(y) * w;
        for (uint32_t x = 0; x < w; ++x)
            dst[x] = 0xFF000000u | uint32_t(row[3 * x]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x + 2];
    }
    // Finishing can still report damage and jump, so out is filled only after it; a failed decode
    // leaves the caller's image untouched.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out.width = w;
    out.height = h;
    out.hasAlpha = false;
    out.pixels = std::move(pixels);
    return true;
}

}  // namespace gfx
