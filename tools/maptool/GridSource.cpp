/*
 * Converts the path and fog grids of a map between their stored form and files a person can edit.
 * The readers look at the file name first: an image is sampled down or up to one grey level per
 * cell, anything else is read as lines of characters. Fog goes through a plain array of points
 * before StorePoints spreads it over the cells' vertex pairs. The two text functions go the other
 * way and round to the few symbols that the readers know.
 */
#include "tools/maptool/GridSource.h"

#include "engine/image/FileImage.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <strings.h>
#include <utility>
#include <vector>

namespace maptool {

namespace {

using Map::kFogGridColumns;
using Map::kFogGridRows;
using Map::kPathGridColumns;
using Map::kPathGridRows;

bool IsImageName(const std::string& file)
{
    for (const char* ending : {".png", ".tga", ".jpg", ".jpeg"}) {
        size_t length = std::char_traits<char>::length(ending);
        // The length is checked first, so that the pointer to the ending cannot fall before the
        // start of a short name. Upper and lower case count as equal.
        if (file.size() >= length && strcasecmp(file.c_str() + file.size() - length, ending) == 0) {
            return true;
        }
    }
    return false;
}

// Appends to lines, and fails if the file cannot be opened; an empty file gives no lines and
// succeeds. Line ends of both "\n" and "\r\n" are accepted, as the file is opened in binary mode
// and a trailing '\r' is cut here.
bool ReadLines(const std::string& file, std::vector<std::string>& lines, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return true;
}

// Grey levels 0..255 of an image sampled to columns x rows.
bool ReadGreyImage(const std::string& file, int columns, int rows, std::vector<int>& grey, std::string& error)
{
    // The steps depend on each other: an image object for the name, the file's bytes, loading
    // them, and only then the size. The first that fails ends the chain, and grey is left as it
    // was.
    std::unique_ptr<cFileImage> image(grCreateImage(file.c_str()));
    std::vector<uint8_t> bytes;
    if (!image || !ReadWholeImageFile(file.c_str(), bytes) || image->LoadFromMemory(std::move(bytes)) != 0
        || image->Width() <= 0 || image->Height() <= 0) {
        error = "cannot read the image " + file;
        return false;
    }
    const int width = image->Width();
    const int height = image->Height();
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    ImageTarget target;
    target.pixels = pixels.data();
    target.pitch = width * 4;
    target.bytesPerPixel = 4;
    target.rect = ImageRect{0, 0, width, height};
    // The three colours take one byte each of a four-byte pixel. The grey level below is their
    // plain average, so the order of the three does not matter to it.
    target.red = PixelChannel{8, 16};
    target.green = PixelChannel{8, 8};
    target.blue = PixelChannel{8, 0};
    if (image->CopyColor(ImageRect{0, 0, width, height}, target) != 0) {
        error = "cannot decode the image " + file;
        return false;
    }
    grey.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Takes the one pixel at the cell's upper left corner, without averaging. For 103
            // columns from an image 206 wide, column 5 reads x = 10 and the last column x = 204; a
            // smaller image repeats its pixels.
            int x = c * width / columns;
            int y = r * height / rows;
            const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
            grey[static_cast<size_t>(r) * columns + c] = (p[0] + p[1] + p[2]) / 3;
        }
    }
    return true;
}

float FogCharDensity(char ch)
{
    // '#' and '9' both give 1, '3' gives a third, and any character that is neither a digit nor
    // '#' gives 0.
    if (ch == '#') {
        return 1.0f;
    }
    if (ch >= '0' && ch <= '9') {
        return static_cast<float>(ch - '0') / 9.0f;
    }
    return 0.0f;
}

// Fog points row after row into the file's cells: top vertex the point, bottom vertex the point
// below it (the last row repeats itself).
void StorePoints(const std::vector<float>& points, Map::MapGrids& grids)
{
    for (int r = 0; r < kFogGridRows; ++r) {
        // The last row has no row below it, so the index is held at the row itself.
        int below = std::min(r + 1, kFogGridRows - 1);
        for (int c = 0; c < kFogGridColumns; ++c) {
            // Each cell takes two floats. With 104 columns, row 1 and column 2 is point 106,
            // stored at 212, and the point below it, 210, goes to 213.
            size_t cell = (static_cast<size_t>(r) * kFogGridColumns + c) * 2;
            grids.fog[cell] = points[static_cast<size_t>(r) * kFogGridColumns + c];
            grids.fog[cell + 1] = points[static_cast<size_t>(below) * kFogGridColumns + c];
        }
    }
}

} // namespace

bool ReadPathGrid(const std::string& file, Map::MapGrids& grids, std::string& error)
{
    // Cleared first, because short files set only the cells they have. After a failed read the
    // path grid is therefore empty, not unchanged.
    std::fill(grids.path.begin(), grids.path.end(), 0);
    if (IsImageName(file)) {
        std::vector<int> grey;
        if (!ReadGreyImage(file, kPathGridColumns, kPathGridRows, grey, error)) {
            return false;
        }
        for (size_t i = 0; i < grey.size(); ++i) {
            // Grey 127 is still an obstacle, 128 is free.
            grids.path[i] = grey[i] < 128 ? 1 : 0;
        }
        return true;
    }
    std::vector<std::string> lines;
    if (!ReadLines(file, lines, error)) {
        return false;
    }
    for (int r = 0; r < kPathGridRows && r < static_cast<int>(lines.size()); ++r) {
        const std::string& line = lines[static_cast<size_t>(r)];
        for (int c = 0; c < kPathGridColumns && c < static_cast<int>(line.size()); ++c) {
            char ch = line[static_cast<size_t>(c)];
            // A digit is stored as its value, so '1' and '#' mean the same and '0' is free. Lines
            // and characters beyond the grid are ignored.
            int value = ch == '#' ? 1 : (ch >= '0' && ch <= '9' ? ch - '0' : 0);
            grids.path[static_cast<size_t>(r) * kPathGridColumns + c] = value;
        }
    }
    return true;
}

bool ReadFogGrid(const std::string& file, Map::MapGrids& grids, std::string& error)
{
    // The points start out clear and are stored at the very end, so a failed read leaves the fog
    // in grids untouched.
    std::vector<float> points(static_cast<size_t>(kFogGridColumns) * kFogGridRows, 0.0f);
    if (IsImageName(file)) {
        std::vector<int> grey;
        if (!ReadGreyImage(file, kFogGridColumns, kFogGridRows, grey, error)) {
            return false;
        }
        for (size_t i = 0; i < grey.size(); ++i) {
            // Light means fog here: white is 1, black is 0.
            points[i] = static_cast<float>(grey[i]) / 255.0f;
        }
    } else {
        std::vector<std::string> lines;
        if (!ReadLines(file, lines, error)) {
            return false;
        }
        for (int r = 0; r < kFogGridRows && r < static_cast<int>(lines.size()); ++r) {
            const std::string& line = lines[static_cast<size_t>(r)];
            for (int c = 0; c < kFogGridColumns && c < static_cast<int>(line.size()); ++c) {
                points[static_cast<size_t>(r) * kFogGridColumns + c]
                    = FogCharDensity(line[static_cast<size_t>(c)]);
            }
        }
    }
    StorePoints(points, grids);
    return true;
}

std::string PathGridText(const Map::MapGrids& grids)
{
    std::string text;
    for (int r = 0; r < kPathGridRows; ++r) {
        for (int c = 0; c < kPathGridColumns; ++c) {
            // Only the low byte counts: 256 prints as free. Low bytes from 10 to 255 have no digit
            // and print as '#', so they come back as 1 when the text is read again.
            int value = grids.path[static_cast<size_t>(r) * kPathGridColumns + c] & 0xFF;
            text += value == 0 ? '.'
                               : (value == 1 ? '#' : (value <= 9 ? static_cast<char>('0' + value) : '#'));
        }
        text += '\n';
    }
    return text;
}

std::string FogGridText(const Map::MapGrids& grids)
{
    auto symbol = [](float density) {
        // Written as a negation so that a density that is not a number also prints as clear, along
        // with zero and below.
        if (!(density > 0.0f)) {
            return '.';
        }
        if (density >= 1.0f) {
            return '#';
        }
        // Rounded to the nearest ninth: 0.5 gives 4.5 and prints '5'. A density just under 1, such
        // as 0.97, prints '9' and is read back as 1.
        return static_cast<char>('0' + static_cast<int>(std::lround(density * 9.0f)));
    };
    std::string text;
    for (int r = 0; r < kFogGridRows; ++r) {
        for (int c = 0; c < kFogGridColumns; ++c) {
            size_t cell = (static_cast<size_t>(r) * kFogGridColumns + c) * 2;
            // The first value of a cell is its own point, in the last row too, so the second
            // values are not needed.
            text += symbol(grids.fog[cell]);
        }
        text += '\n';
    }
    return text;
}

} // namespace maptool
