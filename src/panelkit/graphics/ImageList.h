#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <panelkit/core/Component.h>
#include <panelkit/core/Export.h>
#include <panelkit/graphics/Canvas.h>
#include <panelkit/graphics/Surface.h>

namespace panelkit {

class TBitmap;

/// A list of same-sized images, each with a one-bit mask, drawn masked.
/// Components that refer to a list call FreeNotification on it so that they
/// are told (Notification with opRemove) when it is destroyed.
class PANELKIT_API TImageList : public TComponent {
public:
    /// Creates an empty list of 16 x 16 images, owned (and freed) by owner.
    explicit TImageList(TComponent* owner);
    ///@{
    /// The list with an image size (CreateSize); owner may be null.
    TImageList(TComponent* owner, int width, int height);
    static TImageList* CreateSize(int width, int height) { return new TImageList(nullptr, width, height); }
    ///@}
    PANELKIT_CLASS(TImageList);

    ///@{
    /// The size every image of the list has.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    ///@}
    ///@{
    /// Changing the size clears the list.
    void SetWidth(int w);
    void SetHeight(int h);
    ///@}
    /// How many images the list holds.
    int Count() const { return static_cast<int>(FImages.size()); }
    /// How many images fit before the list makes room again.
    int Capacity() const { return static_cast<int>(FImages.capacity()); }
    /// How many images room is made for at a time (at most kMaxAllocStep).
    /// At least 1, as a description stores it: a smaller value is taken as 1.
    static constexpr int kMaxAllocStep = 256;
    ///@{
    /// The step the list grows by.
    int AllocBy() const { return FAllocBy; }
    void SetAllocBy(int v) { FAllocBy = v < 1 ? 1 : v; }
    ///@}

    /// The most pixels one AddMasked or AddFromFile may add (images times
    /// Width times Height), as many as the largest bitmap holds: a narrow
    /// picture split into a list of tall images makes each image its
    /// Height tall, however short the picture is.
    static constexpr long long kMaxAddPixels = 64LL * 1024 * 1024;

    /// Adds the bitmap's images (one per Width-wide strip, at least one);
    /// pixels whose RGB equals maskColor become transparent (clNone: none do;
    /// clDefault: the bottom-left pixel's colour). A bitmap smaller than the
    /// image size is padded with transparent pixels, a larger one cropped,
    /// and a partial strip at the right is dropped unless it is the only one.
    /// Throws EInvalidGraphic when the images would hold more than
    /// kMaxAddPixels pixels. Returns the index of the first one.
    int AddMasked(TBitmap* image, TColor maskColor);
    /// Adds the images of a PNG or BMP file (told apart by their signature),
    /// one per Width-wide strip. A pixel is transparent when its alpha is
    /// below 128 (a PNG's own transparency) or, unless maskColor is clNone,
    /// when its colour is maskColor (clDefault: the bottom-left pixel's). A
    /// picture narrower than Width gives one image, padded with transparent
    /// pixels; a wider one must be a whole number of images wide. A taller
    /// picture is cropped, a shorter one padded. Only a regular file of at
    /// most 257 MiB is read; a FIFO or a device is refused, never waited on.
    /// Throws EInvalidGraphic naming the file for a missing, unreadable,
    /// irregular, too large or malformed file, a width that leaves part of an
    /// image, and images beyond kMaxAddPixels. Returns the index of the first
    /// image.
    int AddFromFile(const std::string& path, TColor maskColor = clNone);
    ///@{
    /// The picture file the list is filled from, as a description names it
    /// (relative to the description's folder); empty when the images came
    /// from elsewhere. Setting a name replaces the images with the file's
    /// (AddFromFile, the path taken as given); an empty name only forgets it.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& name);
    ///@}
    /// The same with the file already found: what the description reader
    /// calls, with the stored name and the path it resolved.
    void LoadFileName(const std::string& name, const std::string& path);
    /// Adds one image from raw data: pixels (0xAARRGGBB, Width x Height) and a
    /// mask (non-zero = opaque). Returns its index.
    int AddImage(const Surface& pixels, const std::vector<uint8_t>& mask);
    /// Removes every image.
    void Clear();

    /// Draws image `index` with its top-left corner at (x, y); only opaque
    /// pixels are drawn. An index out of range draws nothing. A scale above 1
    /// draws each pixel as a scale x scale square (nearest neighbour).
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true, int scale = 1) const;

    ///@{
    /// An image's pixels (0xAARRGGBB) and its mask (non-zero = opaque); index must be in range.
    const Surface& ImagePixels(int index) const { return FImages[static_cast<size_t>(index)].Pixels; }
    const std::vector<uint8_t>& ImageMask(int index) const { return FImages[static_cast<size_t>(index)].Mask; }
    ///@}

private:
    std::string FFileName;
    void Grow(std::size_t count);
    /// source names the picture in an error: "The bitmap", "<path>: the picture".
    int AddStrips(const Surface& src, TColor maskColor, bool useAlpha, const std::string& source);

    struct Image {
        Surface Pixels;
        std::vector<uint8_t> Mask;
    };
    int FWidth = 16;
    int FHeight = 16;
    int FAllocBy = 4;
    std::vector<Image> FImages;
};

}  // namespace panelkit
