#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace services {

// The phone's photos: a folder of images (the photo library and the saved-photos album) and
// the picture the camera sees. Process-wide; set by the simulator and tests.
class PhotoLibrary {
public:
    static void setFolder(const std::filesystem::path& folder);
    static std::filesystem::path folder();
    // The folder's *.png, *.jpg and *.jpeg files (any letter case), sorted by file name;
    // empty when there is no folder or it cannot be read.
    static std::vector<std::filesystem::path> imageFiles();

    // Posted (default centre, no object) on the setting thread after each setCameraImage: the
    // camera sees a new picture, even when the path is the same.
    static constexpr const char* cameraImageChanged = "PhotoLibraryCameraImageChanged";

    // An empty path: the phone has no camera.
    static void setCameraImage(const std::filesystem::path& path);
    static std::filesystem::path cameraImage();
    // A camera image is set and is a readable file.
    static bool hasCamera();

    // Each picture set is held up once, like a card: after the scanner has read the codes in
    // picture `number` the camera sees an empty scene until the next setCameraImage.
    static uint64_t cameraPictureNumber();
    static void cameraPictureRead(uint64_t number);
    static bool cameraSeesEmptyScene();

    // Posted (default centre, no object) on the main thread when a scanner looks through a
    // camera that has no picture; the phone may say where the picture comes from.
    static constexpr const char* cameraPictureWanted = "PhotoLibraryCameraPictureWanted";
};

}  // namespace services
