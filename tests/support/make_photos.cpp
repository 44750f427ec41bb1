// Writes camera photos for the start benchmark:
//   make_photos FOLDER COUNT [WIDTH HEIGHT [QUALITY [NOISE]]]
// makes IMG_0001.jpg ... in FOLDER, 4000 x 3000 at quality 92 with noise
// 28 by default (some 6.5 MB), each the same photo made distinct by a
// comment.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/init.h>

#include "tests/support/photocraft.h"

int main(int argc, char** argv)
{
    if (argc != 3 && (argc < 5 || argc > 7))
    {
        std::fprintf(stderr, "usage: %s FOLDER COUNT [WIDTH HEIGHT [QUALITY [NOISE]]]\n",
                     argv[0]);
        return 2;
    }
    wxInitializer toolkit;
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    const int width = argc >= 5 ? std::atoi(argv[3]) : 4000;
    const int height = argc >= 5 ? std::atoi(argv[4]) : 3000;
    const int quality = argc >= 6 ? std::atoi(argv[5]) : 92;
    const int noise = argc == 7 ? std::atoi(argv[6]) : 28;
    const std::string photo = photocraft::CameraPhoto(width, height, 1, quality, noise);
    if (photo.empty() || count < 0)
        return 1;
    for (int i = 1; i <= count; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "/IMG_%04d.jpg", i);
        const std::string bytes = photocraft::Tagged(photo, name + 1);
        std::FILE* file = std::fopen((folder + name).c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0)
        {
            std::perror((folder + name).c_str());
            return 1;
        }
    }
    return 0;
}
