/*
 * Answers colour and program dialogs from lists filled by the test, first recording what each
 * dialog held.
 */
#include "UiFixture.h"

#include <capture/Config.h>
#include <capture/Startup.h>
#include <jpegcodec/JPEGLibraryBinding.h>
#include <vcl/Graphics.h>

#include <filesystem>

using namespace vcl;
using namespace testing_support;

bool DialogAnswers::Execute(TComponent& dialog) {
    if (auto* c = dynamic_cast<TColorDialog*>(&dialog)) {
        colorsShown.push_back(c->Color);
        // A nullopt entry still uses its turn: after {nullopt, red}, the first dialog is cancelled
        // and the second gets red.
        if (nextColor_ >= colors.size() || !colors[nextColor_]) {
            ++nextColor_;
            return false;
        }
        c->Color = *colors[nextColor_++];
        return true;
    }
    if (auto* o = dynamic_cast<TOpenDialog*>(&dialog)) {
        filesShown.push_back(o->FileName);
        if (nextFile_ >= files.size() || !files[nextFile_]) {
            ++nextFile_;
            return false;
        }
        o->FileName = *files[nextFile_++];
        return true;
    }
    // Other dialogs count as cancelled, unrecorded.
    return false;
}
