// A program that names nothing of the image library but Image: the loaders,
// which register themselves before main, must have been linked all the
// same.

#include "images/image.h"

#include <cstdio>
#include <exception>
#include <string>

int main()
{
    const char *const files[] = {"bmpsuite/g/rgb24.bmp", "jpeg/generated/grey.jpg", "pngsuite/png/basn2c08.png"};
    for (const char *file: files) {
        try {
            Orv::Graphics::Image image;
            image.load_file(std::string(ORV_TESTDATA_DIR) + "/" + file);
            if (image.get_width() == 0 || !image.get_pixels()) {
                std::fprintf(stderr, "%s: no pixels\n", file);
                return 1;
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s\n", file, e.what());
            return 1;
        }
    }
    return 0;
}
