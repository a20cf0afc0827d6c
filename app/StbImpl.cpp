// The one translation unit that compiles stb_image; everything else includes
// the header only. The program uses its raw-deflate inflater for the data pack
// and its decoders for PNG, JPEG and BMP images.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
