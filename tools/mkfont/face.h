#pragma once
// A FreeType library with one face of a font file, freed together. Errors
// are std::runtime_error naming the file: "FILE: cannot be opened" or
// "FILE: not a font FreeType can read".

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>
#include <string>

namespace MkFont {

class Face {
public:
    explicit Face(const std::string &file)
    {
        if (FT_Init_FreeType(&library))
            throw std::runtime_error("FreeType cannot start");
        if (FT_Error error = FT_New_Face(library, file.c_str(), 0, &face)) {
            FT_Done_FreeType(library);
            if (error == FT_Err_Cannot_Open_Resource)
                throw std::runtime_error(file + ": cannot be opened");
            throw std::runtime_error(file + ": not a font FreeType can read");
        }
    }
    ~Face()
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    Face(const Face &) = delete;
    Face &operator=(const Face &) = delete;

    FT_Face operator->() const { return face; }
    operator FT_Face() const { return face; }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

} // namespace MkFont
