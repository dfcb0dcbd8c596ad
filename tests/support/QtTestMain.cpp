// The main of the tests that need the application object (widgets, dialogs, posted messages).
#include <gtest/gtest.h>

#include <vcl/Forms.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    vcl::TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
