#pragma once
#include <string>
#include <vector>

// The 256-colour palette with its ramps.
class CGPalette {
public:
    CGPalette();
    // Releases the stored image-file name; the palette itself stays until freed.
    void Release();

private:
    std::string m_imageName;
    std::vector<unsigned char> m_image;
};
