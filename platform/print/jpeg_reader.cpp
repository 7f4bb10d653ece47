#include "jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace Platform::Print {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's default error exit ends the process; jump back to the decoder instead.
void errorExit(j_common_ptr info) {
    auto *err = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void silentOutput(j_common_ptr) {}

// A form's picture is a stamp or a logo; a header claiming more is a damaged file.
constexpr qint64 MaxPixels = 64LL * 1024 * 1024;

// Everything the decoder changes after setjmp lives on the heap behind one pointer set before it,
// so that nothing it needs is an automatic variable left indeterminate by longjmp.
struct DecodeState {
    jpeg_decompress_struct info;
    ErrorManager err;
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    int components = 0;
    bool started = false;
};

bool decodeInto(DecodeState *s, const QByteArray &data) {
    s->info.err = jpeg_std_error(&s->err.base);
    s->err.base.error_exit = errorExit;
    s->err.base.output_message = silentOutput;
    s->err.message[0] = '\0';
    if (setjmp(s->err.jump)) {
        if (s->started)
            jpeg_destroy_decompress(&s->info);
        return false;
    }
    jpeg_create_decompress(&s->info);
    s->started = true;
    jpeg_mem_src(&s->info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&s->info, TRUE);
    const bool cmyk = s->info.jpeg_color_space == JCS_CMYK || s->info.jpeg_color_space == JCS_YCCK;
    s->info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&s->info);
    s->width = static_cast<int>(s->info.output_width);
    s->height = static_cast<int>(s->info.output_height);
    s->components = s->info.output_components;
    if (static_cast<qint64>(s->width) * s->height > MaxPixels) {
        std::snprintf(s->err.message, sizeof s->err.message, "picture of %dx%d is too large",
                      s->width, s->height);
        jpeg_destroy_decompress(&s->info);
        s->started = false;
        return false;
    }
    const size_t stride = static_cast<size_t>(s->width) * static_cast<size_t>(s->components);
    s->pixels.resize(stride * static_cast<size_t>(s->height));
    while (s->info.output_scanline < s->info.output_height) {
        JSAMPROW row = s->pixels.data() + stride * s->info.output_scanline;
        jpeg_read_scanlines(&s->info, &row, 1);
    }
    jpeg_finish_decompress(&s->info);
    jpeg_destroy_decompress(&s->info);
    s->started = false;
    return true;
}

} // namespace

QImage decodeJpeg(const QByteArray &data, QString *error) {
    auto state = std::make_unique<DecodeState>();
    if (data.isEmpty() || !decodeInto(state.get(), data)) {
        if (error)
            *error = data.isEmpty() ? QStringLiteral("пустой файл")
                                    : QString::fromLocal8Bit(state->err.message);
        return {};
    }
    QImage image(state->width, state->height, QImage::Format_RGB32);
    const unsigned char *src = state->pixels.data();
    for (int y = 0; y < state->height; ++y) {
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < state->width; ++x, src += state->components) {
            if (state->components == 4) {
                // Adobe's CMYK JPEGs store inverted inks: the value is already 255 - ink.
                const int k = src[3];
                dst[x] = qRgb(src[0] * k / 255, src[1] * k / 255, src[2] * k / 255);
            } else if (state->components == 3) {
                dst[x] = qRgb(src[0], src[1], src[2]);
            } else {
                dst[x] = qRgb(src[0], src[0], src[0]);
            }
        }
    }
    return image;
}

} // namespace Platform::Print
