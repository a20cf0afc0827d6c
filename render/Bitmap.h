#pragma once
// Bitmap files (BMP, with or without its file header, plain or run-length
// compressed, and the packed "QZT1" form), the 32-bit front-end pictures made
// from them, and their registry.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/core/ImageChecks.h"
#include "base/LoadBudget.h"

struct BitmapInfoHeader {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
constexpr uint32_t kBitmapInfoHeaderSize = 40;

// A bitmap in memory, laid out as a BMP file from its info header on: the
// header, biClrUsed colours of {blue, green, red, 0}, then the pixel rows.
using InMemoryBitmap = std::vector<uint8_t>;

// Reads a bitmap file through the file layer; null when it is missing, short,
// malformed, larger than the reader takes or more than maxSide pixels on a
// side. Run-length data comes back expanded to plain 8-bit rows. A file or a
// packed block larger than such a picture could need is refused before it is
// read or unpacked, and one whose reading takes more than
// kPictureDecodeBudgetNs of the thread's CPU time is refused and logged.
std::unique_ptr<InMemoryBitmap> ReadBitmapFile(const char* path, int maxSide);
// The same over a file's bytes, within the calling thread's decode deadline.
std::unique_ptr<InMemoryBitmap> ReadBitmapBytes(std::span<const uint8_t> file,
                                                int maxSide = kMaxMenuPictureSide);

// The header of a bitmap of at least 40 bytes (zeros otherwise).
BitmapInfoHeader GetBitmapHeader(const InMemoryBitmap& bitmap);
void SetBitmapHeader(InMemoryBitmap& bitmap, const BitmapInfoHeader& header);
// biClrUsed when non-zero, else 2^biBitCount up to 8 bits, else 0.
uint32_t BitmapColourCount(const BitmapInfoHeader& header);
// The pixel data, or null when the header and colour table do not fit the block.
uint8_t* GetBitmapPixels(InMemoryBitmap& bitmap);
const uint8_t* GetBitmapPixels(const InMemoryBitmap& bitmap);
// The bytes from the pixel data to the end of the block.
size_t GetBitmapPixelBytes(const InMemoryBitmap& bitmap);

// Unpacks the LZ stream of a packed bitmap into out; the number of bytes
// written at the end token, or -1 (also past the thread's decode deadline).
int PackedBitmapLz(std::span<const uint8_t> in, std::span<uint8_t> out);

// A 32-bit picture: rows top-down, pixels 0x00RRGGBB.
struct DIBitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};
// Null unless the bitmap is uncompressed with 1, 4, 8, 24 or 32 bits a pixel
// and its rows are all there, and within the thread's decode deadline.
std::unique_ptr<DIBitmap> ConvertToDIBitmap(const InMemoryBitmap& bitmap);

// Every DIBitmap handed out; callers give theirs back with FreeBitmap.
extern std::vector<std::unique_ptr<DIBitmap>> BitmapRegistry;

// The main thread's CPU time for the pictures of a screen being set up,
// between them, each up to its own budget; those that come after go to the
// worker or are refused. Otherwise 26 pictures each at its budget would hold
// the window for more than 6 s. A sanitizer build's checks make the same
// decodes several times slower, and it gives them that much more.
constexpr uint64_t kScreenPictureShareNs = 500'000'000 * kLoadTimeFactor;
// The share comes back slowly over time, so that a screen open for long still
// shows the pictures its buttons bring.
constexpr uint64_t kShareReturnedPerMsNs = 50'000;  // 0.05 s a second

// A front-end picture from the assets folder: name.bmp, else name.jpg.
// paletted, when given, is set to 1 for a bitmap of 8 bits a pixel or fewer.
// Main thread only. Reading the file is part of the decode: a picture whose
// read and decode take more than kPictureDecodeBudgetNs of CPU time is
// refused, and so is every picture once the screen's pictures have taken
// their share of the main thread; so is one whose file alone is larger than
// a picture decoded at once may be, before a byte of it is read. All are
// logged.
DIBitmap* LoadBitmap(const char* name, int* paletted = nullptr);
// The same for a picture that may appear late: one too large to decode
// within a frame, or past the screen's share, comes back empty (0 x 0) while a
// worker thread reads and decodes it, and PollPicture fills it in. LoadBitmap refuses
// such a picture.
DIBitmap* LoadBitmapInBackground(const char* name, int* paletted = nullptr);
// The size of the picture LoadBitmap gives for name, 0 x 0 when it gives
// none. The picture, or its refusal, is kept for the next load of the name,
// so that the screen that measured it does not decode it again.
void MeasureBitmap(const char* name, int32_t size[2]);
// A screen's set-up begins: its pictures have the main thread's whole share,
// and the pictures measured for the last screen and never loaded are freed.
void BeginScreenPictures();
enum class PictureDecode { kDone, kDecoding, kFilled, kFailed };
// Main thread only. kFilled or kFailed once, when the worker has finished the
// picture (paletted as LoadBitmap sets it); a failed one stays empty, and one
// that ran out of the worker's time is logged. kDone
// for a picture never or no longer decoding.
PictureDecode PollPicture(DIBitmap* picture, int* paletted = nullptr);
// Also abandons a decode still running for the picture.
void FreeBitmap(DIBitmap* bitmap);
// Whether name.bmp is a file in the assets folder.
bool MenuArtFileExists(const char* name);
void GetBitmapSize(const DIBitmap* bitmap, int32_t size[2]);
// Copies a rectangle into the front-end frame, skipping pixels outside either.
void BlitBitmap(int dstX, int dstY, int width, int height, const DIBitmap* bitmap, int srcX, int srcY);
// Draws text with the system font at 16 pixels; colour is 0x00BBGGRR.
void DrawFrontEndText(uint32_t colour, int x, int y, const char* text);
