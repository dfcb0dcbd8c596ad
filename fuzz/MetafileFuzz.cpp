// Feeds arbitrary bytes to the metafile picture: loading (which plays the records once) and
// drawing at the image viewer's preview size.
#include <vcl/Classes.h>
#include <vcl/Metafile.h>
#include <vcl/SysUtils.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Text needs the font database, which needs an application; no display is wanted.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vcl::TMetafile metafile;
    vcl::TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    try {
        metafile.LoadFromStream(stream);
    } catch (const vcl::Exception&) {
        return 0;
    }
    QImage preview(145, 121, QImage::Format_RGB32);
    QPainter painter(&preview);
    metafile.Draw(painter, QRect(0, 0, 145, 121));
    return 0;
}
