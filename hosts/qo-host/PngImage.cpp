/*
 * Encodes a ScreenImage as PNG through libpng, writing into the output file's stream and
 * committing it only when encoding succeeds. libpng reports errors through Stop, which jumps back
 * to the setjmp in WriteRows. Every failure, including a failed write, therefore ends as a false
 * return there rather than unwinding through the library.
 */
#include "hosts/qo-host/PngImage.h"

#include <png.h>

namespace qohost {

namespace {

void WriteBytes(png_structp png, png_bytep bytes, png_size_t size)
{
  File* file = static_cast<File*>(png_get_io_ptr(png));
  // png_error does not return; it reaches Stop and the jump. WritePng later prefers the file's own
  // error text to the generic message.
  if (!file->Write(bytes, static_cast<int64_t>(size))) png_error(png, "write failed");
}

void FlushNothing(png_structp) {}

// The encoder prints nothing: the host's one line says what failed.
void Stop(png_structp png, png_const_charp)
{
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Nothing here changes after setjmp but through the pointers.
bool WriteRows(png_structp png, png_infop info, File* file, const ScreenImage& image, uint8_t* row)
{
  // A jump back here from Stop makes setjmp return nonzero.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, file, WriteBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
  {
    for (int x = 0; x < image.width; ++x)
      for (int c = 0; c < 3; ++c) row[x * 4 + c] = image.Pixel(x, y)[c];
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePng(OutputFile& output, const ScreenImage& image, std::string* error)
{
  // The row is filled with 255, so each pixel's fourth byte, which is never overwritten, stays
  // fully opaque.
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 4, 255);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Stop, IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool written = info && WriteRows(png, info, &output.Stream(), image, row.data());
  // Only the structures that were actually created are destroyed.
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (!written)
  {
    const std::string& why = output.Stream().Error();
    *error = output.WriteError(why.empty() ? "the PNG encoder failed" : why);
    return false;
  }
  return output.Commit(*error);
}

}  // namespace qohost
