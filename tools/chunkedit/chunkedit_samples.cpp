// Writes the sample chunks and textures of the chunk editor: chunkedit_samples FOLDER
// [large-entry-count]. Everything is made here, from code, so the samples can always be
// rebuilt.
#include <wx/image.h>
#include <wx/init.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "util/image/util_bitmap.h"
#include "util/image/util_tgawork.h"
#include "util/msg/util_msghandler.h"
#include "util/ryx/util_ryxchunk.h"
#include "util/ryx/util_ryxfield.h"
#include "util/ryx/util_ryxwork.h"
#include "util/stream/util_filestream.h"
#include "util/stream/util_unicodestream.h"

namespace {
using Chunk = kvx_CUtilRyxChunk;

kvx_CUtilRyxField* Field(Chunk& chunk, const char* name) {
  return chunk.AddField(nullptr, {}, name);
}
void Str(Chunk& chunk, const char* name, const std::string& value) {
  Field(chunk, name)->AppendStr(value);
}
void Int(Chunk& chunk, const char* name, std::int64_t value) {
  Field(chunk, name)->AppendInt(value);
}
// All values go into one field, so a tint of four numbers is one entry of the chunk, not four.
void Reals(Chunk& chunk, const char* name, std::initializer_list<double> values) {
  kvx_CUtilRyxField* field = Field(chunk, name);
  for (double value : values) field->AppendReal(value);
}

// A stream that does not open gives false without calling the writer. Messages go to a handler
// that lives only for this call, so the caller learns success or failure but not the reason.
bool WriteChunk(const std::string& path, Chunk& chunk, int format) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler());
  kvx_CUtilPtr<kvx_CUtilFileStream> stream =
      kvx_CUtilFileStream::Open(handler.Get(), kvx_CUtilStr(path), kvx_CUtilFileStream::ModeWrite);
  return stream && kvx_CUtilRyxWork::WriteStream(handler.Get(), kvx_CUtilStr(path), stream.Get(),
                                                 true, format, &chunk);
}

void AddMaterial(Chunk& materials, const char* name, const char* shader, const char* texture,
                 std::initializer_list<double> tint, double roughness) {
  Chunk* material = materials.AddChunk(nullptr, {}, name);
  Str(*material, "shader", shader);
  Str(*material, "albedo", texture);
  Reals(*material, "tint", tint);
  Reals(*material, "roughness", {roughness});
}

// The texture names are relative to the output folder and have to match the files that main writes
// under textures, or the preview finds nothing for them.
kvx_CUtilPtr<Chunk> Materials() {
  kvx_CUtilPtr<Chunk> root(new Chunk());
  Int(*root, "version", 3);
  Str(*root, "author", "Korvex tools");
  // CountLines takes a field as one line, this one too, although its value holds a line break.
  Str(*root, "description", "Surface materials of the harbour level.\n\"Glass\" is see-through.");
  Str(*root, "preview", "textures/brick.tga");
  Str(*root, "mask", "textures/mask.tga");
  Str(*root, "logo", "textures/logo.png");
  // The default of the materials' own shader fields: the same name, so that Choose value offers
  // every shader in the file.
  Str(*root, "shader", "lit_opaque");
  AddMaterial(*root, "brick", "lit_opaque", "textures/brick.tga", {0.8, 0.35, 0.25, 1.0}, 0.85);
  AddMaterial(*root, "glass", "lit_transparent", "textures/glass.tga", {0.9, 0.95, 1.0, 0.3}, 0.05);
  AddMaterial(*root, "chrome", "lit_metal", "textures/brick.tga", {0.95, 0.95, 0.97, 1.0}, 0.1);
  AddMaterial(*root, "cafe_sign", "unlit", "textures/logo.png", {1.0, 0.8, 0.1, 1.0}, 0.5);
  return root;
}

void AddObject(Chunk& objects, const char* name, const char* mesh, const char* material,
               std::initializer_list<double> position) {
  Chunk* object = objects.AddChunk(nullptr, {}, name);
  Str(*object, "mesh", mesh);
  Str(*object, "material", material);
  Chunk* transform = object->AddChunk(nullptr, {}, "transform");
  Reals(*transform, "position", position);
  Reals(*transform, "rotation", {0.0, 0.0, 0.0, 1.0});
  Reals(*transform, "scale", {1.0, 1.0, 1.0});
}

// Objects name their material by the sub-chunk names that Materials uses (brick, chrome, glass),
// so a rename there has to be repeated here. The transforms put fields three sub-chunks deep, as
// in objects, pier, transform.
kvx_CUtilPtr<Chunk> Scene() {
  kvx_CUtilPtr<Chunk> root(new Chunk());
  Str(*root, "name", "Harbour at dusk");
  Str(*root, "preview", "textures/glass.tga");
  Int(*root, "seed", 20261222);
  Chunk* objects = root->AddChunk(nullptr, {}, "objects");
  AddObject(*objects, "pier", "meshes/pier.mesh", "brick", {0.0, 0.0, -4.5});
  AddObject(*objects, "lamp_post", "meshes/lamp.mesh", "chrome", {2.25, 0.0, -3.0});
  AddObject(*objects, "window", "meshes/window.mesh", "glass", {-1.5, 2.0, -6.0});
  Chunk* lights = root->AddChunk(nullptr, {}, "lights");
  Chunk* sun = lights->AddChunk(nullptr, {}, "sun");
  Str(*sun, "kind", "directional");
  Reals(*sun, "direction", {-0.3, -1.0, 0.2});
  Reals(*sun, "color", {1.0, 0.62, 0.38});
  Chunk* lamp = lights->AddChunk(nullptr, {}, "lamp");
  Str(*lamp, "kind", "point");
  Reals(*lamp, "position", {2.25, 3.1, -3.0});
  Reals(*lamp, "range", {12.5});
  Chunk* camera = root->AddChunk(nullptr, {}, "camera");
  Reals(*camera, "position", {0.0, 1.7, 6.0});
  Reals(*camera, "fov", {55.0});
  return root;
}

// Each prop adds five entries, itself and four fields, and six lines of text. For 20000 props that
// is 100001 entries with the count field, so an undo history of such snapshots reaches MaxEntries
// after 39 of them, well before MaxSteps. Zero or a negative number gives a chunk with the count
// field alone.
kvx_CUtilPtr<Chunk> Large(int entries) {
  kvx_CUtilPtr<Chunk> root(new Chunk());
  Int(*root, "count", entries);
  for (int i = 0; i < entries; ++i) {
    const std::string name = "prop_" + std::to_string(i);
    Chunk* prop = root->AddChunk(nullptr, {}, kvx_CUtilStr(name));
    // The values follow from i alone, so every run gives the same chunk. For i = 25 the mesh is
    // crate_8, the label says stack 3, the id is 100025 and the position starts with 12.5.
    Str(*prop, "mesh", "meshes/crate_" + std::to_string(i % 17) + ".mesh");
    Str(*prop, "label", "Crate \"" + std::to_string(i) + "\"\tstack " + std::to_string(i / 8));
    Int(*prop, "id", 100000 + i);
    Reals(*prop, "position", {i * 0.5, std::sin(i * 0.1), i * -0.25});
  }
  return root;
}

// A checker of two colours with alpha falling from top to bottom.
kvx_CUtilPtr<kvx_CUtilBitmap> Checker(int size, std::uint32_t a, std::uint32_t b) {
  kvx_CUtilPtr<kvx_CUtilBitmap> bitmap(new kvx_CUtilBitmap(size, size));
  std::uint32_t* pixels = bitmap->GetPixels();
  for (int y = 0; y < size; ++y) {
    // Runs from 255 in the top row to 0 in the bottom one; for size 64, row 32 gets 255 - 8160 /
    // 63 = 126. The size must be at least 2, or this divides by zero.
    const std::uint32_t alpha = 255 - y * 255 / (size - 1);
    for (int x = 0; x < size; ++x) {
      // Cells are 8 pixels wide and high. The top left cell has sum 0 and takes b, its neighbour
      // at x = 8 has sum 1 and takes a. The mask drops the top byte of the given colour, since the
      // row's alpha takes its place.
      const std::uint32_t rgb = ((x / 8 + y / 8) % 2 ? a : b) & 0xFFFFFF;
      pixels[y * size + x] = rgb | alpha << 24;
    }
  }
  return bitmap;
}

// The type is the image type of the TGA header: 2 is uncompressed true colour, 10 the same
// run-length encoded, 3 uncompressed greyscale. It has to go together with bits, as in the calls
// in main.
bool WriteTga(const std::string& path, const kvx_CUtilBitmap& bitmap, int type, int bits) {
  kvx_CUtilPtr<kvx_CUtilMsgHandler> handler(new kvx_CUtilMsgHandler());
  kvx_CUtilPtr<kvx_CUtilFileStream> stream =
      kvx_CUtilFileStream::Open(handler.Get(), kvx_CUtilStr(path), kvx_CUtilFileStream::ModeWrite);
  kvx_CUtilTgaWork::WriteFormat format;
  format.imageType = type;
  format.bitsPerPixel = bits;
  return stream &&
         kvx_CUtilTgaWork::Write(handler.Get(), kvx_CUtilStr(path), stream.Get(), bitmap, format);
}

bool WritePng(const std::string& path, int size) {
  wxImage image(size, size);
  // A new wxImage has no alpha channel, and SetAlpha below needs one.
  image.InitAlpha();
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = x - size / 2.0, dy = y - size / 2.0;
      // The ring's middle line is a third of the size from the centre, with a tenth of the size to
      // either side. For size 64 that takes in distances from about 14.9 to 27.7 pixels; the rest
      // is a half transparent blue.
      const bool ring = std::fabs(std::hypot(dx, dy) - size / 3.0) < size / 10.0;
      image.SetRGB(x, y, ring ? 240 : 30, ring ? 180 : 90, ring ? 40 : 160);
      image.SetAlpha(x, y, ring ? 255 : 90);
    }
  }
  // Fails unless the PNG handler has been added to wxImage, which main does first.
  return image.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
}
}  // namespace

// Returns 2 for a missing argument, 1 when a sample could not be written and 0 otherwise. The
// results of mkdir are not looked at: a folder that exists already is fine, and one that could not
// be made shows when the files in it fail to open. Only the last part of FOLDER is created, so its
// parent must exist.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [large-entry-count]\n", argv[0]);
    return 2;
  }
  // Keeps wxWidgets set up until main returns; WritePng depends on it.
  wxInitializer toolkit;
  // wxImage takes ownership of the handler and deletes it.
  wxImage::AddHandler(new wxPNGHandler());
  const std::string folder = argv[1];
  // Text that is no number gives 0, and so a large.ryx with no props.
  const int largeEntries = argc > 2 ? std::atoi(argv[2]) : 20000;
  ::mkdir(folder.c_str(), 0755);
  ::mkdir((folder + "/textures").c_str(), 0755);
  bool ok = WriteChunk(folder + "/materials.ryx", *Materials(), kvx_UtilFormatUtf8);
  // The call stands before "&& ok" so that it runs even after an earlier failure: one bad file
  // does not keep the others from being written. The temporary chunk lives until the end of the
  // statement, long enough for the write.
  ok = WriteChunk(folder + "/scene.ryx", *Scene(), kvx_UtilFormatUtf8) && ok;
  ok = WriteChunk(folder + "/large.ryx", *Large(largeEntries), kvx_UtilFormatUtf8) && ok;
  // One texture for each TGA form, true colour, run-length encoded and greyscale, so that the
  // preview can be tried on all three.
  ok = WriteTga(folder + "/textures/brick.tga", *Checker(64, 0xFF2F4FB0, 0xFF3050D8), 2, 32) && ok;
  ok = WriteTga(folder + "/textures/glass.tga", *Checker(48, 0xFFE0D0A0, 0xFF806040), 10, 32) && ok;
  ok = WriteTga(folder + "/textures/mask.tga", *Checker(32, 0xFFFFFFFF, 0xFF000000), 3, 8) && ok;
  ok = WritePng(folder + "/textures/logo.png", 64) && ok;
  if (!ok) std::fprintf(stderr, "chunkedit_samples: some samples could not be written\n");
  return ok ? 0 : 1;
}
