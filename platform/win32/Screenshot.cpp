/*
 * Captures a window's pixels, frame included, and writes them as an uncompressed 32-bit BMP.
 * SaveWindowPicture runs Take, which copies the window's device context into a memory bitmap and
 * reads it back as rows into a Picture, then Write, which puts a file header, an info header and
 * those rows to disk. Both steps build their header with HeaderOf, so the rows read and the rows
 * written agree in width, height and order.
 */
#include "platform/win32/Screenshot.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace quarnet {
namespace {

// Width and height in pixels; pixels holds width times height entries row by row, so a 300 by 200
// window gives 60000.
struct Picture {
    LONG width = 0;
    LONG height = 0;
    std::vector<RGBQUAD> pixels;  // top row first
};

BITMAPINFOHEADER HeaderOf(const Picture& picture) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = picture.width;
    // A negative height marks a top-down DIB, so GetDIBits fills pixels starting with the window's
    // top row and a reader of the file draws it the same way up.
    header.biHeight = -picture.height;  // top-down
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    return header;
}

bool Take(HWND window, Picture& picture) {
    RECT frame;
    if (!GetWindowRect(window, &frame)) return false;
    picture.width = frame.right - frame.left;
    picture.height = frame.bottom - frame.top;
    // Sized before the copy, since GetDIBits writes height rows of width pixels into it.
    picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
    HDC screen = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, picture.width, picture.height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const bool drawn = BitBlt(memory, 0, 0, picture.width, picture.height, screen, 0, 0, SRCCOPY);
    // The bitmap is selected back out of the memory DC before GetDIBits reads it, since GetDIBits
    // needs a bitmap that no DC holds selected.
    SelectObject(memory, previous);
    BITMAPINFO info{};
    info.bmiHeader = HeaderOf(picture);
    const bool copied = GetDIBits(memory, bitmap, 0, static_cast<UINT>(picture.height),
                                  picture.pixels.data(), &info, DIB_RGB_COLORS) != 0;
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    for (RGBQUAD& pixel : picture.pixels) pixel.rgbReserved = 0xFF;  // opaque to every reader
    // Both the copy from the screen and the read into pixels must succeed; the GDI objects are
    // released above either way.
    return drawn && copied;
}

bool Write(const Picture& picture, const std::wstring& path) {
    const BITMAPINFOHEADER header = HeaderOf(picture);
    const DWORD pixelBytes = static_cast<DWORD>(picture.pixels.size() * sizeof(RGBQUAD));
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    // The pixels follow the two headers directly, with no colour table between them.
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + pixelBytes;
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(picture.pixels.data()), pixelBytes);
    // The flush result also reports a file that could not be opened or a write that failed, since
    // the stream's fail state stays set.
    return static_cast<bool>(out.flush());
}

}  // namespace

bool SaveWindowPicture(HWND window, const std::wstring& path) {
    Picture picture;
    return Take(window, picture) && Write(picture, path);
}

}  // namespace quarnet
