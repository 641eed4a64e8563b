/*
 * Decodes embedded image streams with the Windows Imaging Component. A memory stream over the
 * bytes feeds a decoder, and its first frame is size-checked. The frame is then converted to
 * 32-bit premultiplied BGRA and copied into an Image.
 */
#include "control/image_decoder_win.h"

#include "framework/com_win.h"

#include <wincodec.h>

namespace swf {

std::optional<Image> DecodeImage(ByteView encoded)
{
    // InitializeFromMemory takes a DWORD size, so larger inputs are refused before the cast.
    if (encoded.empty() || encoded.size() > 0xFFFFFFFFu)
        return std::nullopt;
    ComScope com;  // a no-op where the thread already has an apartment
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.PutVoid())))
        return std::nullopt;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateStream(stream.Put())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(encoded.data()), static_cast<DWORD>(encoded.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                decoder.Put())) ||
        FAILED(decoder->GetFrame(0, frame.Put())))
        return std::nullopt;
    UINT width = 0, height = 0;
    // The size is checked before any pixel memory is allocated.
    if (FAILED(frame->GetSize(&width, &height)) || !BitmapSizeAllowed(width, height))
        return std::nullopt;
    if (FAILED(factory->CreateFormatConverter(converter.Put())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom)))
        return std::nullopt;
    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    // Premultiplied BGRA bytes are 0xAARRGGBB words on this little-endian system.
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(image.pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(image.pixels.data()))))
        return std::nullopt;
    return image;
}

std::optional<Image> BitmapPixels(const BitmapCharacter& bitmap)
{
    // Bitmaps that already hold their pixels return them without the alpha plane step.
    if (bitmap.image)
        return bitmap.image;
    // Other bitmaps are decoded again on every call.
    std::optional<Image> image = DecodeImage(bitmap.encoded);
    if (image && !bitmap.alpha.empty())
        ApplyAlphaPlane(*image, bitmap.alpha);  // a plane that lies is ignored: the image stays opaque
    return image;
}

} // namespace swf
