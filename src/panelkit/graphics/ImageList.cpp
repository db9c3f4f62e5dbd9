#include <panelkit/graphics/ImageList.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <panelkit/core/Exceptions.h>
#include <panelkit/core/Published.h>
#include <panelkit/graphics/Bitmap.h>
#include <panelkit/graphics/internal/ImageFile.h>
#include <panelkit/graphics/internal/RegularFile.h>

namespace panelkit {

// With equal limits, any list size that CheckSize accepts leaves room for at least one image in
// AddStrips.
static_assert(TImageList::kMaxAddPixels == TBitmap::kMaxPixels, "one add holds at most the largest bitmap");

namespace {

// Callers run this before they assign a field, so a refused size leaves the list as it was. The
// product is taken in long long so that it cannot overflow int before the comparison.
void CheckSize(int w, int h) {
    if (w < 1 || h < 1 || w > TBitmap::kMaxSide || h > TBitmap::kMaxSide ||
        static_cast<long long>(w) * h > TBitmap::kMaxPixels)
        throw EInvalidOperation("Invalid image size");
}

}  // namespace

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::TImageList(TComponent* owner, int width, int height) : TComponent(owner) {
    CheckSize(width, height);
    FWidth = width;
    FHeight = height;
}

// Setting the same width again keeps the images; any other accepted width discards them, since
// their buffers were made for the old one.
void TImageList::SetWidth(int w) {
    if (w == FWidth) return;
    CheckSize(w, FHeight);
    FWidth = w;
    Clear();
}

void TImageList::SetHeight(int h) {
    if (h == FHeight) return;
    // The new height is judged against the width in force now. When both change, the pair between
    // the two calls must be valid as well.
    CheckSize(FWidth, h);
    FHeight = h;
    Clear();
}

// Makes room for count more images, rounding the total up to a multiple of the step. With AllocBy
// 4, five images and one more need 6, and (6 + 3) / 4 * 4 reserves 8.
void TImageList::Grow(std::size_t count) {
    // Capacity grows in AllocBy steps, as the list's storage did.
    const std::size_t need = FImages.size() + count;
    if (need <= FImages.capacity()) return;
    // A step is capped: AllocBy is a hint, and a stored value must not make
    // one image reserve room for millions.
    const std::size_t step = static_cast<std::size_t>(std::clamp(FAllocBy, 1, kMaxAllocStep));
    FImages.reserve((need + step - 1) / step * step);
}

// Returns the index of the first new image; a bitmap several widths wide adds several in a row.
// Alpha is ignored, so only maskColor can make its pixels transparent.
int TImageList::AddMasked(TBitmap* image, TColor maskColor) {
    if (!image) throw EInvalidOperation("No bitmap to add to the image list");
    return AddStrips(image->Pixels(), maskColor, false, "The bitmap");
}

// Reads the whole file, picks the decoder by its first bytes rather than by its name, and returns
// the index of the first image added. Failures to read or decode reach the caller as
// EInvalidGraphic, and the list is untouched until AddStrips runs.
int TImageList::AddFromFile(const std::string& path, TColor maskColor) {
    // Only one of the two holds the picture; the file's bytes go before the
    // images are made.
    Surface png;
    TBitmap bmp;
    bool isPng = false;
    {
        std::vector<unsigned char> data;
        RegularFile file(path, kMaxImageFileBytes);
        if (!file.Ok() || !file.ReadAll(data)) throw EInvalidGraphic(path + ": " + file.Refusal());
        static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (data.size() >= sizeof kPng && std::memcmp(data.data(), kPng, sizeof kPng) == 0) {
            isPng = true;
            try {
                png = DecodePng(data.data(), data.size(), path);
            } catch (const EInvalidGraphic&) {
                throw;
            } catch (const Exception& e) {
                // Other library exceptions are turned into EInvalidGraphic, so a caller has one
                // type to catch for a bad picture.
                throw EInvalidGraphic(e.what());
            }
        } else if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') {
            try {
                bmp.LoadFromMemory(data.data(), data.size());
            } catch (const Exception& e) {
                // LoadFromMemory is not given the path, so it is put in front of the message here.
                throw EInvalidGraphic(path + ": " + e.what());
            }
        } else {
            throw EInvalidGraphic(path + ": not a PNG or BMP file");
        }
    }
    // Only a reference to whichever picture was filled, so both objects must live until AddStrips
    // returns. For a 16-pixel list, a width of 48 passes the check below and 40 does not; 10
    // passes too and makes one partly filled image.
    const Surface& src = isPng ? png : bmp.Pixels();
    // A file is made for the list it fills: a width that leaves part of an
    // image over is a mistake in the file or in the list's size, where
    // AddMasked drops the rest of a bitmap drawn in code.
    if (src.Width > FWidth && src.Width % FWidth != 0)
        throw EInvalidGraphic(path + ": the picture is " + std::to_string(src.Width) + " x " +
                              std::to_string(src.Height) + " pixels, not a whole number of the list's " +
                              std::to_string(FWidth) + "-pixel-wide images");
    return AddStrips(src, maskColor, isPng, path + ": the picture");
}

void TImageList::SetFileName(const std::string& name) { LoadFileName(name, name); }

void TImageList::LoadFileName(const std::string& name, const std::string& path) {
    if (!name.empty()) {
        // Read into a copy first, so that a bad file leaves the list as it was.
        TImageList fresh(nullptr, FWidth, FHeight);
        fresh.AddFromFile(path);
        FImages.swap(fresh.FImages);
    }
    FFileName = name;
}

int TImageList::AddStrips(const Surface& src, TColor maskColor, bool useAlpha, const std::string& source) {
    // Images added in code are no longer only the named file's: the list is
    // stored by its images from now on.
    FFileName.clear();
    const int count = std::max(1, src.Width / FWidth);
    // Checked before any image is made: each is Width x Height, however
    // small the picture.
    if (static_cast<long long>(count) * FWidth * FHeight > kMaxAddPixels)
        throw EInvalidGraphic(source + " (" + std::to_string(src.Width) + " x " + std::to_string(src.Height) +
                              ") would make " + std::to_string(count) + " images of " + std::to_string(FWidth) +
                              " x " + std::to_string(FHeight) + ", more than the " + std::to_string(kMaxAddPixels) +
                              " pixels one call may add");

    // clNone keeps every pixel; clDefault takes the bottom-left pixel's
    // colour. Only a PNG's alpha counts: a bitmap's pixels carry none.
    bool useMask = maskColor != clNone && src.Width > 0 && src.Height > 0;
    uint32_t key = 0;
    if (useMask) {
        key = maskColor == clDefault ? src.At(0, src.Height - 1) : ColorToPixel(maskColor);
        key &= 0x00FFFFFFu;
    }

    Grow(static_cast<std::size_t>(count));
    const int first = Count();
    for (int i = 0; i < count; ++i) {
        Image img;
        // Pixels beyond the bitmap stay transparent black.
        img.Pixels.Resize(FWidth, FHeight, 0xFF000000u);
        img.Mask.assign(static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight), 0);
        const int x0 = i * FWidth;
        const int w = std::min(FWidth, src.Width - x0), h = std::min(FHeight, src.Height);
        for (int y = 0; y < h; ++y) {
            const uint32_t* s = src.Row(y) + x0;
            uint32_t* d = img.Pixels.Row(y);
            uint8_t* m = img.Mask.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth);
            for (int x = 0; x < w; ++x) {
                d[x] = s[x] | 0xFF000000u;
                m[x] = (!useAlpha || (s[x] >> 24) >= 0x80) && !(useMask && (s[x] & 0x00FFFFFFu) == key);
            }
        }
        FImages.push_back(std::move(img));
    }
    return first;
}

int TImageList::AddImage(const Surface& pixels, const std::vector<uint8_t>& mask) {
    FFileName.clear();
    const std::size_t n = static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight);
    if (pixels.Width != FWidth || pixels.Height != FHeight || pixels.Pixels.size() != n || mask.size() != n)
        throw EInvalidOperation("Image size does not match the image list");
    Grow(1);
    Image img;
    img.Pixels = pixels;
    for (uint32_t& p : img.Pixels.Pixels) p |= 0xFF000000u;
    img.Mask.resize(n);
    for (std::size_t i = 0; i < n; ++i) img.Mask[i] = mask[i] != 0;
    FImages.push_back(std::move(img));
    return Count() - 1;
}

// The images no longer come from the named file.
void TImageList::Clear() {
    FImages.clear();
    FFileName.clear();
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled, int scale) const {
    // Nothing draws a disabled list, so the disabled look is the normal one.
    (void)enabled;
    // A missing canvas or an index out of range draws nothing instead of raising an error.
    if (!canvas || index < 0 || index >= Count()) return;
    const Image& img = FImages[static_cast<std::size_t>(index)];
    // The mask has one byte per pixel and no padding, so its row length is FWidth.
    canvas->Draw(x, y, img.Pixels, Rect(0, 0, FWidth, FHeight), img.Mask.data(), FWidth, scale);
}

namespace {

// The images as a stored description carries them: "PKIL", then version,
// width, height and count as 32-bit little-endian numbers, then each image's
// pixels row by row, four bytes each: red, green, blue and 255 for an opaque
// pixel or 0 for a transparent one.
constexpr char kImagesMagic[4] = {'P', 'K', 'I', 'L'};
constexpr uint32_t kImagesVersion = 1;
// Four magic bytes and four 32-bit numbers.
constexpr std::size_t kImagesHeader = 20;

// Lowest byte first: 0x0110 is stored as 10 01 00 00.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

uint32_t GetU32(const std::string& in, std::size_t at) {
    uint32_t v = 0;
    // The step through unsigned char matters where char is signed: a byte of 0x80 or more would
    // otherwise spread ones into the higher bits.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

// Must write exactly what DecodeImages expects. One 16 x 16 image takes 20 + 16 * 16 * 4 = 1044
// bytes. The colour under a transparent pixel is written too, so it survives saving and loading.
std::string EncodeImages(const TImageList& list) {
    std::string out(kImagesMagic, 4);
    PutU32(out, kImagesVersion);
    PutU32(out, static_cast<uint32_t>(list.Width()));
    PutU32(out, static_cast<uint32_t>(list.Height()));
    PutU32(out, static_cast<uint32_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        const Surface& px = list.ImagePixels(i);
        const std::vector<uint8_t>& mask = list.ImageMask(i);
        for (std::size_t k = 0; k < px.Pixels.size(); ++k) {
            const uint32_t p = px.Pixels[k];
            out.push_back(static_cast<char>((p >> 16) & 0xFFu));
            out.push_back(static_cast<char>((p >> 8) & 0xFFu));
            out.push_back(static_cast<char>(p & 0xFFu));
            out.push_back(static_cast<char>(mask[k] ? 0xFF : 0));
        }
    }
    return out;
}

// Pixels and Masks run in parallel: the same position in both describes one image.
struct DecodedImages {
    int Width = 0, Height = 0;
    std::vector<Surface> Pixels;
    std::vector<std::vector<uint8_t>> Masks;
};

// Works on the string alone and touches no list, so it serves both for loading and for merely
// checking stored data.
DecodedImages DecodeImages(const std::string& in) {
    if (in.size() < kImagesHeader || in.compare(0, 4, kImagesMagic, 4) != 0)
        throw EReadError("image data does not start with an image list header");
    if (GetU32(in, 4) != kImagesVersion) throw EReadError("image data has an unknown version");
    const uint32_t w = GetU32(in, 8), h = GetU32(in, 12), count = GetU32(in, 16);
    if (w < 1 || h < 1 || w > static_cast<uint32_t>(TBitmap::kMaxSide) ||
        h > static_cast<uint32_t>(TBitmap::kMaxSide) || static_cast<long long>(w) * h > TBitmap::kMaxPixels)
        throw EReadError("image data has an invalid image size");
    const std::size_t perImage = static_cast<std::size_t>(w) * h * 4;
    // Dividing the length avoids multiplying by an unchecked count, which could wrap. For 16 x 16
    // images, 2048 bytes after the header must go with a count of 2; the remainder test catches a
    // partly stored image. A count of 0 with no pixel data is valid.
    if ((in.size() - kImagesHeader) / perImage != count || (in.size() - kImagesHeader) % perImage != 0)
        throw EReadError("image data length does not match its image count");
    DecodedImages d;
    d.Width = static_cast<int>(w);
    d.Height = static_cast<int>(h);
    std::size_t at = kImagesHeader;
    for (uint32_t i = 0; i < count; ++i) {
        Surface px;
        px.Resize(d.Width, d.Height);
        std::vector<uint8_t> mask(px.Pixels.size());
        for (std::size_t k = 0; k < px.Pixels.size(); ++k, at += 4) {
            const auto b = [&](std::size_t o) { return static_cast<uint32_t>(static_cast<unsigned char>(in[at + o])); };
            if (b(3) != 0 && b(3) != 0xFF) throw EReadError("image data has a mask value other than 0 or 255");
            // Puts the stored red, green, blue order back into 0xAARRGGBB, opaque as in the other
            // ways of adding images.
            px.Pixels[k] = 0xFF000000u | (b(0) << 16) | (b(1) << 8) | b(2);
            mask[k] = b(3) != 0;
        }
        d.Pixels.push_back(std::move(px));
        d.Masks.push_back(std::move(mask));
    }
    return d;
}

// Replaces the list's images. Decoding and the size comparison come before Clear, so data that is
// refused leaves the present images in place.
void SetImagesFrom(TImageList& list, const std::string& data) {
    DecodedImages d = DecodeImages(data);
    // The size comes first in the stored order; data for other sizes is an
    // inconsistent description.
    if (d.Width != list.Width() || d.Height != list.Height())
        throw EReadError("image data holds " + std::to_string(d.Width) + " x " + std::to_string(d.Height) +
                         " images, the list's are " + std::to_string(list.Width()) + " x " +
                         std::to_string(list.Height()));
    list.Clear();
    for (std::size_t i = 0; i < d.Pixels.size(); ++i) list.AddImage(d.Pixels[i], d.Masks[i]);
}

}  // namespace

const TClassInfo& TImageList::StaticClassInfo() {
    static const TClassInfo info(
        TPublished<TImageList>(&TComponent::StaticClassInfo())
            .Int("AllocBy", &TImageList::AllocBy, &TImageList::SetAllocBy).Range(1, INT32_MAX).Default(4)
            .Int("Height", &TImageList::Height, &TImageList::SetHeight).Range(1, TBitmap::kMaxSide).Default(16)
            .Int("Width", &TImageList::Width, &TImageList::SetWidth).Range(1, TBitmap::kMaxSide).Default(16)
            // After the size, which clears the list, wherever the description sets it.
            .Str("FileName", &TImageList::FileName, &TImageList::SetFileName).DefaultText("").AfterOthers()
            .FileInDescriptionFolder(&TImageList::LoadFileName)
            // Images read from a named file are stored by that name only.
            .Binary("Images", &EncodeImages, &SetImagesFrom, [](const std::string& data) { DecodeImages(data); })
            .StoredIf([](const TImageList& l) { return l.Count() > 0 && l.FileName().empty(); }));
    return info;
}

}  // namespace panelkit
