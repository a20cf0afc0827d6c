// The written sample installation as the program reads it: every file its
// models and material lists name is there.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/PathString.h"
#include "geometry/models/ModelDatabase.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/SampleInstall.h"
#include "tools/writers/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// In both model folders, the models and material lists that the object
// definitions name and those beside them, loaded through the model database;
// every texture they name must open from the texture folder.
TEST(SampleInstallTest, EveryTextureAndMaterialListTheModelsNameIsWritten) {
    writers::TempDir install;
    writers::WriteSampleInstallation(install.Path());
    const fs::path data = install.Path() / "Data";

    // The models and material lists the object definitions name, in any file of the data folder.
    std::set<std::string> models, lists;
    const std::regex named("(modfile|mat) *= *([A-Za-z0-9_]+)");
    for (const auto& entry : fs::directory_iterator(data)) {
        if (!entry.is_regular_file()) continue;
        const auto bytes = writers::ReadFileBytes(entry.path());
        const std::string text(bytes.begin(), bytes.end());
        for (std::sregex_iterator m(text.begin(), text.end(), named), end; m != end; ++m)
            ((*m)[1] == "mat" ? lists : models).insert((*m)[2]);
    }
    // An object without a model.
    models.erase("null");
    ASSERT_FALSE(models.empty());
    ASSERT_FALSE(lists.empty());

    testsupport::ReporterCapture reports;
    const PathString saved = g_AppContext.modelFolder;
    std::set<std::string> textures;
    for (const char* folder : {"Models/MdlShd", "Models/MdlTxt"}) {
        g_AppContext.modelFolder = PathString((data / folder).string().c_str());
        ModelDatabase db;
        std::set<std::string> hereModels = models, hereLists = lists;
        for (const auto& entry : fs::directory_iterator(data / folder)) {
            const std::string extension = Lower(entry.path().extension().string());
            if (extension == ".wbm") hereModels.insert(entry.path().stem().string());
            if (extension == ".mat") hereLists.insert(entry.path().stem().string());
        }
        LodSet* any = nullptr;
        for (const std::string& name : hereModels) {
            LodSet* model = nullptr;
            const int code =
                testsupport::ReporterCapture::EndCode([&] { model = db.LoadModel(name.c_str()); });
            EXPECT_TRUE(code == -1 && model) << folder << ": " << name << ": " << reports.Last();
            if (model) any = model;
        }
        ASSERT_NE(any, nullptr) << folder;
        for (const std::string& name : hereLists) {
            const int code =
                testsupport::ReporterCapture::EndCode([&] { db.GetMaterialList(any, name.c_str()); });
            EXPECT_EQ(code, -1) << folder << ": " << name << ": " << reports.Last();
        }
        for (const TextureListNode* t = db.Textures(); t; t = t->next.get()) textures.insert(t->name);
    }
    g_AppContext.modelFolder = saved;

    EXPECT_FALSE(textures.empty());
    for (const std::string& name : textures) {
        const std::string path =
            ResolveBackslashPath((data.string() + "\\Textures\\" + name + ".bmp").c_str());
        EXPECT_TRUE(fs::is_regular_file(path)) << name;
    }
}

}  // namespace
