// Writes the binary seeds of the fuzz targets: small files in the formats
// they read, so that a run starts inside the format rather than at its magic
// numbers. The text seeds live in tests/fuzz/corpus/.
//   make_fuzz_seeds FOLDER  (writes FOLDER/<target>/<seed>)
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "plantools/Compile.h"
#include "plantools/Symbols1996.h"
#include "tools/writers/AudioSeedVariants.h"
#include "tools/writers/BitmapWriter.h"
#include "tools/writers/FontWriter.h"
#include "tools/writers/ModelWriter.h"
#include "tools/writers/MusicWriter.h"
#include "tools/writers/PeWriter.h"
#include "tools/writers/PictureSeedVariants.h"
#include "tools/writers/PlanWords.h"
#include "tools/writers/SampleDialogs.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/SaveFileWriter.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/WavWriter.h"
#include "tools/writers/ZipWriter.h"

namespace fs = std::filesystem;

namespace {

void WriteSeed(const fs::path& folder, const char* target, const char* name,
               const std::vector<uint8_t>& bytes) {
    writers::WriteFileBytes(folder / target / name, bytes.data(), bytes.size());
}

std::vector<uint8_t> Executable(bool is64) {
    writers::PeWriter pe(is64);
    pe.AddStringTable({{1, u"one"}, {35, u"Error"}, {67, u"Torvane"}, {80, u"caf\u00e9 \U0001F600"}});
    pe.AddStringTable({{67, u"Torvane (other language)"}}, 0x809);
    pe.AddNamed(10, u"NAMED", {1, 2, 3, 4});
    pe.Add(16, 1, std::vector<uint8_t>(64, 0x20));
    return pe.Build().bytes;
}

std::vector<uint8_t> Pack() {
    writers::ZipWriter zip;
    zip.AddStored("fonts/a.ttf", "stored bytes");
    zip.AddDeflated("plans/Human.diff", std::string(600, 'a') + "bcd" + std::string(300, 'a'));
    zip.AddStored("empty", std::string());
    zip.SetComment("pack");
    return zip.Build().bytes;
}

// The plan the compiler seeds hold, compiled with the symbols of that target.
std::vector<uint8_t> PlanImage() {
    ortex::cc::SymbolFiles files;
    files.enum_ids =
        "enum ID_MSG { id_MSG_None, id_MSG_Hello };\n"
        "enum Behavior_IDs { id_BEH_Idle, id_BEH_Foo };\n"
        "enum ActionFunctionIDs { id_ACT_None, id_ACT_Jump };\n"
        "enum Pronouns { id_PRN_Self, id_PRN_Ball };\n";
    files.snd_files = "kick.wav 1\nbump.wav 2\n";
    const auto symbols = ortex::cc::parse_symbols_1996(files, false);
    const auto result = ortex::cc::compile(
        "DECLARE_LOCAL_REALS 1 \"Speed\"\n"
        "DECLARE_BEHAVIOR 2 id_BEH_Idle \"Idle\"\n"
        "    SET_MESSAGE_INTERACTOR 2 id_MSG_Hello\n"
        "        CHANGE_TO_BEHAVIOR 1 \"Foo\"\n"
        "    DO_ACTION 2 id_ACT_Jump \"Speed\"\n"
        "DECLARE_BEHAVIOR 2 id_BEH_Foo \"Foo\"\n"
        "    DO_ACTION 2 id_ACT_Jump id_PRN_Ball\n"
        "END_PLAN\n",
        symbols, {});
    return result.pbn;
}

// A model whose component links the tree walk cuts on both sides of a
// child's cuts, after the byte that picks the model reader: the root's links
// 1 to 4, then its child's only link, then the root's seventh.
std::vector<uint8_t> CutLinksModel() {
    writers::WbmModel m;
    m.name = "CUTLINKS";
    m.materialFile = "CUTLINKS";
    m.materials = {{128, 0.5f, 0.5f, 0.0f}};
    const std::vector<std::vector<int16_t>> links = {{2, 2, 2, 2, 2, 1, 2}, {2}, {}, {}, {}};
    std::vector<writers::WbmComponent> lod;
    for (int16_t c = 0; c < 5; ++c) {
        m.descs.push_back({c, {}, {1, 1, 1}, links[size_t(c)]});
        lod.push_back(writers::BoxComponent(c, {float(c), 0, 0}, {0.5f, 0.5f, 0.5f}, 0));
    }
    m.lods.push_back(lod);
    std::vector<uint8_t> bytes{1};
    const std::vector<uint8_t> model = writers::ModelFileBytes(m);
    bytes.insert(bytes.end(), model.begin(), model.end());
    return bytes;
}

// A material file of one material and distinct texture names to the fuzz
// length, after the byte that picks the material reader: a name looked for
// among those before it cost the square of their count.
std::vector<uint8_t> ManyTextureNames() {
    std::string text(1, '\0');
    text += "newmtl a\r\n";
    for (int i = 0; text.size() < (1u << 20) - 16; ++i) text += "tx T" + std::to_string(i) + "\r\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A settings file of one section of a long name and long keys, half of them
// the same: a key that copied its section's name held gigabytes.
std::vector<uint8_t> LongSectionSettings() {
    std::string text = "[" + std::string(512u << 10, 'S') + "]\r\n";
    for (int i = 0; text.size() + 4100 < (1u << 20); ++i)
        text += std::string(4080, 'k') + std::to_string(i % 60) + "=" + std::to_string(i) + "\r\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A small gradient picture of 3 bytes a pixel.
std::vector<uint8_t> Gradient(int width, int height) {
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
    return rgb;
}

void AppendBytes(void* context, void* bytes, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
}

std::vector<uint8_t> Jpeg(int width, int height) {
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(AppendBytes, &out, width, height, 3, Gradient(width, height).data(), 80);
    return out;
}

std::vector<uint8_t> Png(int width, int height) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(AppendBytes, &out, width, height, 3, Gradient(width, height).data(), width * 3);
    return out;
}

// A small PNG whose second image data chunk claims nearly 2 GB that are not
// there: the decoder once grew its buffer to the claim before reading.
std::vector<uint8_t> PngWithHugeChunk() {
    std::vector<uint8_t> out = Png(8, 4);
    // Before the end chunk: 4 bytes of length, 4 of type, 4 of check sum.
    const std::vector<uint8_t> chunk = {0x7F, 0xFF, 0x00, 0x00, 'I', 'D', 'A', 'T', 0, 0, 0, 0};
    out.insert(out.end() - 12, chunk.begin(), chunk.end());
    return out;
}

// A small PNG's header followed by an empty image data chunk and nothing more
// (the decoder once copied the empty chunk into a buffer it never allocated),
// and the whole PNG with an empty image data chunk before its data.
std::vector<uint8_t> PngWithEmptyImageData(bool dataAfter) {
    const std::vector<uint8_t> png = Png(8, 4);
    constexpr long kHeaderEnd = 8 + 12 + 13;
    std::vector<uint8_t> out(png.begin(), png.begin() + kHeaderEnd);
    out.insert(out.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T'});
    if (!dataAfter) {
        out.insert(out.end(), {0, 0, 0, 0});
        return out;
    }
    out.insert(out.end(), {0x35, 0xAF, 0x06, 0x1E});
    out.insert(out.end(), png.begin() + kHeaderEnd, png.end());
    return out;
}

// A small JPEG whose scan names an AC table that no segment defines: the
// decoder reads that table as its state stands.
std::vector<uint8_t> JpegWithUndefinedTable() {
    std::vector<uint8_t> out = Jpeg(16, 8);
    const uint8_t scan[] = {0xFF, 0xDA};
    const auto at = std::search(out.begin(), out.end(), std::begin(scan), std::end(scan));
    if (out.end() - at > 6) at[6] = 0x02;  // the first component: DC table 0, AC table 2
    return out;
}

// An 8-bit run-length texture of four colours.
std::vector<uint8_t> Rle8Texture() {
    std::vector<uint8_t> indices(16 * 4);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i / 5 % 4);
    writers::BmpLayout layout;
    layout.width = 16;
    layout.height = 4;
    layout.bitCount = 8;
    layout.compression = 1;
    layout.colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    layout.pixels = writers::EncodeRle8(indices, 16, 4);
    return writers::WriteBmp(layout);
}

// A HUD sprite of the sample's kind, 8 bits a pixel with index 255 clear: run-length
// compressed, or plain with its rows stored top-down.
std::vector<uint8_t> HudSprite(bool rle) {
    constexpr int kWidth = 20, kHeight = 6;
    std::vector<uint8_t> indices(kWidth * kHeight);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = i % kWidth < 3 ? 255 : static_cast<uint8_t>(i / 7);
    writers::BmpLayout layout;
    layout.width = kWidth;
    layout.height = rle ? kHeight : -kHeight;
    layout.bitCount = 8;
    layout.compression = rle ? 1 : 0;
    for (uint32_t c = 0; c < 256; ++c) layout.colours.push_back(c * 0x010101);
    if (rle) {
        layout.pixels = writers::EncodeRle8(indices, kWidth, kHeight);
    } else {
        const int stride = (kWidth + 3) & ~3;
        layout.pixels.assign(size_t(stride) * kHeight, 0);
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(indices.begin() + y * kWidth, kWidth, layout.pixels.begin() + y * stride);
    }
    return writers::WriteBmp(layout);
}

// A music track after the byte that makes the music target name it: 0 a FLAC
// file, 1 an MP3, 2 a WAV.
std::vector<uint8_t> Track(uint8_t name, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out{name};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// A FLAC stream of a tone on the left channel and silence on the right, so
// that its frames hold verbatim and constant subframes.
std::vector<uint8_t> FlacTrack() {
    const std::vector<uint8_t> tone = writers::ToneSamples(16, 1, 44100, 400, 440, 0.5);
    std::vector<uint8_t> stereo;
    for (size_t i = 0; i + 1 < tone.size(); i += 2) stereo.insert(stereo.end(), {tone[i], tone[i + 1], 0, 0});
    return writers::MakeFlac(2, 44100, 192, stereo);
}

// An MS ADPCM track that once led the reader out of bounds: a block whose
// nibbles all triple the step until it outgrew an int, then one whose
// predictor index is past the coefficient table.
std::vector<uint8_t> AdpcmTrack() {
    std::vector<uint8_t> blocks;
    for (uint8_t predictor : {0, 200}) {
        const size_t start = blocks.size();
        blocks.insert(blocks.end(), {predictor, 16, 0, 0, 0, 0, 0});  // step 16, two samples 0
        blocks.resize(start + 64, 0x88);
    }
    return writers::MakeMsAdpcmWav(22050, 64, blocks);
}

// A FLAC stream information block that gives a sample rate of 0: every
// decoder of the library opens it, then setting up the conversion fails.
const std::vector<uint8_t> kRateZeroFlac = {0x66, 0x4c, 0x61, 0x43, 0x80, 0x00, 0x00, 0x22, 0x00, 0xc0, 0x00,
                                            0xc0, 0x00, 0x00, 0x00, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                            0x00, 0x00, 0x1c, 0x84, 0x1c, 0xb6, 0x1c, 0xe8, 0x1d, 0x1a, 0x1d,
                                            0x4c, 0x1d, 0x7e, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00};

// Names that a hash anyone can compute (64-bit FNV-1a folded to 32 bits)
// puts in one slot of a table of 2,048: the look-ups such names aim.
std::vector<std::string> AimedNames(size_t count) {
    std::vector<std::string> names;
    for (uint32_t i = 0; names.size() < count; ++i) {
        std::string name = "id_SND_" + std::to_string(i);
        uint64_t h = 14695981039346656037ull;
        for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        if ((static_cast<uint32_t>(h ^ (h >> 32)) & 0x7FF) == 0) names.push_back(std::move(name));
    }
    return names;
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The shapes that aimed the plans' look-ups: names sharing a hash slot, a type
// name that is most of its header, names longer than the 1999 compiler's rows,
// and a plan naming thousands of plans its owner lacks.
void WriteLookupSeeds(const fs::path& folder) {
    std::string aimed = "enum Aimed {";
    std::string list = "1500 sounds\n";
    for (const std::string& name : AimedNames(1500)) {
        aimed += " " + name + ",";
        list += name.substr(7) + " 10 0 0\n";
    }
    aimed += " id_Last };\n";
    WriteSeed(folder, "fuzz_parse_header", "aimed-names.h", Bytes(aimed));
    WriteSeed(folder, "fuzz_plan_symbols", "aimed-names.h", Bytes("\x01" + aimed));
    WriteSeed(folder, "fuzz_plan_symbols", "aimed-sounds.lst", Bytes("\x04" + list));
    std::string long_type = "enum " + std::string(65536, 'T') + " {";
    for (int i = 0; i < 4000; ++i) long_type += " id_M" + std::to_string(i) + ",";
    long_type += " id_Last };\n";
    WriteSeed(folder, "fuzz_parse_header", "long-type-name.h", Bytes(long_type));
    std::string long_names(1, '\0');  // dialect 2, no scene
    for (int i = 0; i < 300; ++i)
        long_names +=
            "DECLARE_BEHAVIOR 2 \"" + std::string(40, char('a' + i % 26)) + "\" {CHANGE_TO_BEHAVIOR \"x\"}\n";
    WriteSeed(folder, "fuzz_compile1999", "long-names", Bytes(long_names + "END_PLAN\n"));
    writers::PlanWords plans;
    plans.Statement(0x70000, 2 + 2001).Value(6).String("a");
    for (int i = 0; i < 2000; ++i) plans.Statement(0x160000, 2).String("X" + std::to_string(i)).Value(1);
    plans.Statement(0x160000, 2).String("Defense").Value(1);
    plans.End();
    WriteSeed(folder, "fuzz_plan_runtime", "unknown-plan-names.pbn",
              writers::PbnImage(static_cast<uint32_t>(plans.words.size()), plans.words));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    WriteSeed(folder, "fuzz_pe", "pe32.exe", Executable(false));
    WriteSeed(folder, "fuzz_pe", "pe64.exe", Executable(true));
    WriteSeed(folder, "fuzz_zip", "pack.zip", Pack());
    const std::vector<uint8_t> plan = PlanImage();
    if (plan.empty()) {
        std::fprintf(stderr, "make_fuzz_seeds: the seed plan did not compile\n");
        return 1;
    }
    WriteSeed(folder, "fuzz_pbn", "plan.pbn", plan);
    WriteSeed(folder, "fuzz_plan_runtime", "plan.pbn", plan);
    WriteLookupSeeds(folder);
    // A plan fix of the first plan that inserts one line of many "}": a few
    // kilobytes deflated, a compile of as many tokens. Sixty thousand reach
    // every path half a million did (5.8 s a run under the sanitizers, past
    // the target's time limit) at an eighth of the cost.
    std::string braces(1, '\0');  // the first plan
    braces += "@@ -1,0 +1 @@\n+";
    for (int i = 0; i < 60000; ++i) braces += "} ";
    braces += "\n";
    WriteSeed(folder, "fuzz_plan_fix", "braces-line.diff",
              std::vector<uint8_t>(braces.begin(), braces.end()));
    // The executables' string tables as the first start reads them into the text cache.
    WriteSeed(folder, "fuzz_string_tables", "pe32.exe", Executable(false));
    WriteSeed(folder, "fuzz_string_tables", "pe64.exe", Executable(true));
    // The sample executable's dialogs, menu, icons and version, each on its own.
    writers::PeWriter sample;
    writers::AddSampleDialogResources(sample);
    for (const writers::PeResource& resource : sample.Resources()) {
        const std::string name = std::to_string(resource.type) + "-" + std::to_string(resource.id);
        WriteSeed(folder, "fuzz_resources", name.c_str(), resource.data);
    }
    // The first byte picks the reader: a save whole, a save patched at offset 0
    // (with 30 teams) by its own first bytes; the career file comes from the tree.
    const std::vector<uint8_t> save = writers::SaveFileBytes(writers::SaveFileFixture{});
    std::vector<uint8_t> whole{0};
    whole.insert(whole.end(), save.begin(), save.end());
    WriteSeed(folder, "fuzz_saves", "save", whole);
    std::vector<uint8_t> patch{1, 0, 0, 30};
    patch.insert(patch.end(), save.begin(), save.begin() + 96);
    WriteSeed(folder, "fuzz_saves", "save-patch", patch);
    // The same save, applied to the scene whole.
    WriteSeed(folder, "fuzz_save_apply", "save.bin", save);
    WriteSeed(folder, "fuzz_models", "cut-links.wbm", CutLinksModel());
    WriteSeed(folder, "fuzz_models", "many-texture-names.mat", ManyTextureNames());
    WriteSeed(folder, "fuzz_ini", "long-section.ini", LongSectionSettings());
    WriteSeed(folder, "fuzz_hud_sprites", "rle8.bmp", HudSprite(true));
    WriteSeed(folder, "fuzz_hud_sprites", "top-down.bmp", HudSprite(false));
    WriteSeed(folder, "fuzz_menu_jpeg", "small.jpg", Jpeg(16, 8));
    WriteSeed(folder, "fuzz_gpu_textures", "small.jpg", Jpeg(8, 8));
    WriteSeed(folder, "fuzz_gpu_textures", "small.png", Png(8, 4));
    WriteSeed(folder, "fuzz_gpu_textures", "rle8.bmp", Rle8Texture());
    // Pictures that once reached faults of the decoder: a chunk's claimed
    // length, the parser of a format the program does not read, a table no
    // segment defines, and an empty image data chunk.
    const std::vector<uint8_t> pnm = {'P', '6', '6', '6', '6', '6', '6', '6', '6', '6', '6', '6', 0xFF};
    for (const char* target : {"fuzz_menu_jpeg", "fuzz_gpu_textures", "fuzz_pictures"}) {
        WriteSeed(folder, target, "huge-chunk.png", PngWithHugeChunk());
        WriteSeed(folder, target, "pnm-digits.ppm", pnm);
        WriteSeed(folder, target, "undefined-table.jpg", JpegWithUndefinedTable());
        WriteSeed(folder, target, "empty-image-data.png", PngWithEmptyImageData(false));
        WriteSeed(folder, target, "empty-then-data.png", PngWithEmptyImageData(true));
    }
    WriteSeed(folder, "fuzz_music", "tone.flac", Track(0, FlacTrack()));
    WriteSeed(folder, "fuzz_music", "tone.mp3", Track(1, writers::MakeMp3Tone(6, 12, 206)));
    WriteSeed(folder, "fuzz_music", "adpcm.wav", Track(2, AdpcmTrack()));
    for (uint8_t name = 0; name < 3; ++name) {
        const std::string seed = "rate-zero-" + std::to_string(name);
        WriteSeed(folder, "fuzz_music", seed.c_str(), Track(name, kRateZeroFlac));
    }
    // Work a few bytes multiply: a composite glyph of 1,024 copies of a glyph of
    // 1,022 points, mapped from every byte, and a looping effect of 254
    // channels of 16-bit samples at 384 kHz (the first byte: a background sound).
    WriteSeed(folder, "fuzz_fonts", "composite-1024x1022.ttf", writers::MakeCompositeFont(1024, 1022));
    // Curves whose control points lie far out, cut into thousands of pieces,
    // and a glyph box of a megabyte's bitmap a character.
    WriteSeed(folder, "fuzz_fonts", "far-curves.ttf", writers::MakeFarCurveFont(64));
    WriteSeed(folder, "fuzz_fonts", "huge-box.ttf", writers::MakeHugeBoxFont());
    std::vector<uint8_t> wide{2};
    const std::vector<uint8_t> wideWav =
        writers::MakePcmWav(254, 384000, 16, std::vector<uint8_t>(65024, 0x40));
    wide.insert(wide.end(), wideWav.begin(), wideWav.end());
    WriteSeed(folder, "fuzz_sound_bodies", "loop-254ch-384khz.wav", wide);
    writers::WriteAudioSeeds(folder);
    writers::WritePictureSeedVariants(folder);
    // The button prompts as make_pak draws them into the pack.
    for (const auto& [name, png] : writers::ControllerPromptImages())
        WriteSeed(folder, "fuzz_pictures", fs::path(name).filename().string().c_str(), png);
    return 0;
}
