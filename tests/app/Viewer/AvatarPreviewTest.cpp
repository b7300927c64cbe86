// The avatar models on the clothing template, their animation, and `tailor preview`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "Scripts/Viewer/AvatarStage.h"
#include "Scripts/Viewer/PoseAnimator.h"
#include "Scripts/Viewer/PreviewCommand.h"
#include "engine/graphics/Camera3D.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/io/ImageCodec.h"
#include "support/PngBytes.h"
#include "support/UiTestKit.h"

namespace tailor {
namespace {

namespace fs = std::filesystem;
using namespace uitest;

// The template's faces, as the avatar platform lays them out (x, y from the bottom-left).
struct Face {
  const char* name;
  // Left, bottom, width and height in template pixels. With y counted from the bottom, a face's
  // upper half has the larger y.
  RectInt rect;
};
// A face's position in this table selects its colour, both when the template is painted and when a
// pixel is checked. Arms and legs share the A and B faces, each limb kind through its own
// material.
const Face kFaces[] = {
    {"torso front", {231, 357, 128, 128}}, {"torso back", {427, 357, 128, 128}},
    {"torso side 361", {361, 357, 64, 128}}, {"torso side 165", {165, 357, 64, 128}},
    {"torso top", {231, 487, 128, 64}},     {"torso bottom", {231, 291, 128, 64}},
    {"A side 19", {19, 76, 64, 128}},       {"A back", {85, 76, 64, 128}},
    {"A side 151", {151, 76, 64, 128}},     {"A front", {217, 76, 64, 128}},
    {"A top", {217, 206, 64, 64}},          {"A bottom", {217, 10, 64, 64}},
    {"B front", {308, 76, 64, 128}},        {"B side 374", {374, 76, 64, 128}},
    {"B back", {440, 76, 64, 128}},         {"B side 506", {506, 76, 64, 128}},
    {"B top", {308, 206, 64, 64}},          {"B bottom", {308, 10, 64, 64}},
};

// Each quadrant of each face its own solid colour: quadrant 0 bottom-left, 1 bottom-right,
// 2 top-left, 3 top-right of the face as the template shows it.
Color32 QuadrantColor(int face, int quadrant) {
  // Red and blue identify the face and green the quadrant, so no two of the 72 patches look alike.
  // The last face, index 17, has red 234 and blue 87. From index 19 on, red would pass 255 and
  // wrap round.
  return {static_cast<uint8_t>(30 + face * 12), static_cast<uint8_t>(20 + quadrant * 60),
          static_cast<uint8_t>(240 - face * 9), 255};
}
TexturePtr QuadrantTemplate() {
  auto t = Texture::Create(585, 559);
  int i = 0;
  for (const Face& f : kFaces) {
    const RectInt r = f.rect;
    // For the torso front, which starts at x 231 and is 128 wide, the right half begins at x 295.
    // The column adds 1 and the row adds 2, which gives the quadrant numbers 0 to 3.
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        t->SetPixel32(x, y, QuadrantColor(i, (x >= r.x + r.width / 2 ? 1 : 0) + (y >= r.y + r.height / 2 ? 2 : 0)));
    ++i;
  }
  t->Apply();
  return t;
}
// Returns -1 for an unknown name. The caller uses the result without checking it, so a face name
// in a test case has to match the table exactly.
int FaceIndex(const std::string& name) {
  for (int i = 0; i < static_cast<int>(std::size(kFaces)); ++i)
    if (name == kFaces[i].name) return i;
  return -1;
}

// A side of a part's box as seen from outside: its normal, and the directions that the face's
// picture has to its right and upwards, in the part's own axes (the avatar faces +z).
struct Side {
  // All three are unit vectors along the part's axes; the test relies on this when it measures the
  // box along them.
  glm::vec3 normal, right, up;
};
// In each of the six sides, right is the cross product of up and normal; for the front, (0,1,0) x
// (0,0,1) = (1,0,0). A new side that breaks this would describe a mirrored picture.
const Side kFront{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
const Side kBack{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}};
const Side kPlusX{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};   // the avatar's left
const Side kMinusX{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}};  // the avatar's right
// The picture's upward direction points to the avatar's back, so the front edge of the top is at
// the bottom of its template face. For the bottom it is the other way round.
const Side kTop{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
const Side kBottom{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};

class AvatarPreviewTest : public UiTest {
 protected:
  AvatarStage stage;
  AvatarMaterials materials;

  // Fills both members inside a scene load; a test has to call this before it uses stage or
  // materials. The size is the width and height of the square target in pixels.
  void BuildStage(int size = 480) {
    LoadScene([&](Scene&) {
      materials = AvatarModels::CreateMaterials();
      stage = AvatarStage::Build(materials, size, size);
    });
  }

  // Where a point in a part's own space lands on the stage's target, in pixels.
  glm::ivec2 OnScreen(GameObject* part, glm::vec3 local) const {
    // Goes from the part's space to the world, through view and projection, and from the range -1
    // to 1 to pixels. The centre of the view on a 480-pixel target is (0 + 1) * 0.5 * 480 = 240. Y
    // is not flipped, as the target's pixels count from the bottom too. The result holds for the
    // camera and pose of this moment, so turn the stage first.
    const Vector3 w = part->transform()->TransformPoint({local.x, local.y, local.z});
    const glm::vec4 clip = stage.camera->ProjectionMatrix() * stage.camera->ViewMatrix() * glm::vec4(w.x, w.y, w.z, 1);
    const float sx = (clip.x / clip.w + 1) * 0.5f * static_cast<float>(stage.target->Width());
    const float sy = (clip.y / clip.w + 1) * 0.5f * static_cast<float>(stage.target->Height());
    return {static_cast<int>(sx), static_cast<int>(sy)};
  }
};

// The must-have mapping: every face of the torso, the arms and the legs, seen from outside,
// shows its template face the right way round (each quadrant where the template has it). Parts
// that would hide a face are put away for that view.
TEST_F(AvatarPreviewTest, EveryFaceShowsItsTemplateFaceUpright) {
  BuildStage();
  const TexturePtr tmpl = QuadrantTemplate();
  // Body, hands and legs are separate materials, so all three need the template before every part
  // can be checked.
  for (const MaterialPtr& m : {materials.body, materials.hands, materials.legs}) m->SetTexture("_MainTex", tmpl);
  stage.camera->light.ambient = {1, 1, 1, 1};  // unlit: the pixels are the template's
  stage.camera->light.diffuse = {0, 0, 0, 1};
  struct Case {
    float yaw, pitch;
    const char* part;
    Side side;
    const char* face;
    // Parts that stand between the camera and the face, by their names in the rig. From the
    // avatar's left, the left arm covers the torso, and both cover the right arm.
    std::vector<const char*> hide;
  };
  // Yaw 90 shows the avatar's left side and -90 its right. The tops and bottoms are viewed at 75
  // degrees; they look shortened, but the four quadrant centres can still be told apart.
  const Case cases[] = {
      {0, 0, "Torso", kFront, "torso front", {}},
      {0, 0, "Right Arm", kFront, "A front", {}},
      {0, 0, "Left Arm", kFront, "B front", {}},
      {0, 0, "Right Leg", kFront, "A front", {}},
      {0, 0, "Left Leg", kFront, "B front", {}},
      {180, 0, "Torso", kBack, "torso back", {}},
      {180, 0, "Right Arm", kBack, "A back", {}},
      {180, 0, "Left Arm", kBack, "B back", {}},
      {180, 0, "Right Leg", kBack, "A back", {}},
      {180, 0, "Left Leg", kBack, "B back", {}},
      {90, 0, "Left Arm", kPlusX, "B side 374", {}},
      {90, 0, "Left Leg", kPlusX, "B side 374", {}},
      {90, 0, "Torso", kPlusX, "torso side 361", {"Left Arm"}},
      {90, 0, "Right Arm", kPlusX, "A side 19", {"Left Arm", "Torso"}},
      {90, 0, "Right Leg", kPlusX, "A side 19", {"Left Leg"}},
      {-90, 0, "Right Arm", kMinusX, "A side 151", {}},
      {-90, 0, "Right Leg", kMinusX, "A side 151", {}},
      {-90, 0, "Torso", kMinusX, "torso side 165", {"Right Arm"}},
      {-90, 0, "Left Arm", kMinusX, "B side 506", {"Right Arm", "Torso"}},
      {-90, 0, "Left Leg", kMinusX, "B side 506", {"Right Leg"}},
      {0, 75, "Torso", kTop, "torso top", {"Head"}},
      {0, 75, "Right Arm", kTop, "A top", {}},
      {0, 75, "Left Arm", kTop, "B top", {}},
      {0, -75, "Torso", kBottom, "torso bottom", {"Right Leg", "Left Leg"}},
      {0, -75, "Right Arm", kBottom, "A bottom", {}},
      {0, -75, "Left Arm", kBottom, "B bottom", {}},
      {0, -75, "Right Leg", kBottom, "A bottom", {}},
      {0, -75, "Left Leg", kBottom, "B bottom", {}},
  };
  GameObject* rig = stage.models[0]->Find("Rig");
  ASSERT_NE(rig, nullptr);
  for (const Case& c : cases) {
    const std::string what = std::string(c.part) + " from yaw " + std::to_string(static_cast<int>(c.yaw)) +
                             " pitch " + std::to_string(static_cast<int>(c.pitch)) + " (" + c.face + ")";
    for (const char* h : c.hide) rig->Find(h)->SetActive(false);
    // Yaw and pitch are absolute: five cases in a row ask for 180 and each expects the back.
    stage.Turn(c.yaw);
    stage.SetPitch(c.pitch);
    // The picture has to be drawn after the turn and the hiding, because the pixels below are read
    // from this target.
    stage.camera->Render();
    GameObject* part = rig->Find(c.part);
    ASSERT_NE(part, nullptr) << what;
    const auto& positions = part->GetComponent<MeshRenderer>()->mesh->positions;
    // The box is measured from the mesh itself, so the test does not depend on a part's size or on
    // where its origin lies.
    glm::vec3 lo = positions[0], hi = positions[0];
    for (const glm::vec3& p : positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
    const glm::vec3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    // Half the box's size along an axis. The absolute value is needed because some axes are
    // negative: the back's normal (0,0,-1) would give a negative size.
    auto extent = [&](glm::vec3 axis) { return std::abs(glm::dot(axis, half)); };
    const glm::vec3 faceCentre = centre + c.side.normal * extent(c.side.normal);
    const int face = FaceIndex(c.face);
    for (int q = 0; q < 4; ++q) {
      // Bit 0 of q chooses right and bit 1 chooses up, matching QuadrantColor. The factor 0.5 of a
      // half size lands in the middle of the quadrant, as far as possible from other colours; for
      // q = 2 this is half way left and half way up.
      const float rx = (q & 1) ? 0.5f : -0.5f, uy = (q & 2) ? 0.5f : -0.5f;
      const glm::vec3 p = faceCentre + c.side.right * (rx * extent(c.side.right)) + c.side.up * (uy * extent(c.side.up));
      const glm::ivec2 px = OnScreen(part, p);
      const Color32 got = stage.target->GetPixel32(px.x, px.y), want = QuadrantColor(face, q);
      // An exact match is possible only because the light was set to plain white ambient above;
      // any shading would change the numbers.
      EXPECT_EQ(got, want) << what << ", quadrant " << q << " at (" << px.x << ", " << px.y << "): got "
                           << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
    // All cases share one rig, so a part left hidden would be missing from later views. Find has
    // to reach inactive parts for this to work.
    for (const char* h : c.hide) rig->Find(h)->SetActive(true);
  }
}

// The walking models: "Walk" swings each arm against its own side's leg and the two arms
// against each other, "Move pos" lifts the body on top of it, "null" puts every joint back;
// a model put away mid-stride stands at rest and walks on when shown again.
TEST_F(AvatarPreviewTest, WalkingModelsKnowTheirStates) {
  // A small target is enough, as this test reads joints and states and no pixels.
  BuildStage(64);
  EXPECT_EQ(stage.models[0]->name, "Roblox standart char");
  // The first model stands still and has no animator, which is why the loop starts at 1.
  EXPECT_EQ(stage.models[0]->Find("Rig")->GetComponent<PoseAnimator>(), nullptr);
  for (int i = 1; i < AvatarModels::kModelCount; ++i) {
    GameObject* model = stage.models[static_cast<size_t>(i)];
    stage.SelectModel(i);
    ASSERT_EQ(model->GetChild(0)->name, "Rig");
    auto* anim = model->GetChild(0)->GetComponent<PoseAnimator>();
    ASSERT_NE(anim, nullptr) << model->name;
    for (const char* s : {"null", "Walk", "Move pos"}) EXPECT_TRUE(anim->HasState(s)) << model->name << " " << s;
    GameObject* rig = model->GetChild(0);
    // The joint's angle about x, read with its sign. The checks below multiply two angles, and a
    // negative product means that the limbs swing in opposite directions.
    auto swing = [&](const char* joint) { return rig->Find(joint)->transform()->localEulerAngles().x; };
    // Taken before any state plays, as the height that "Move pos" must exceed and "null" must
    // bring back.
    const float restY = rig->transform()->localPosition().y;

    // The two states run on separate layers, Walk on 0 and Move pos on 1, so the second Play does
    // not replace the first.
    anim->Play("Walk");
    anim->Play("Move pos");
    EXPECT_EQ(anim->CurrentState(0), "Walk");
    EXPECT_EQ(anim->CurrentState(1), "Move pos");
    anim->Sample(0.25f);  // a quarter stride: the limbs at their widest
    EXPECT_GT(std::abs(swing("Right Arm")), 10.0f) << model->name;
    // The three products fix the whole gait: if the right arm is forward, the left arm and right
    // leg are back and the left leg is forward.
    EXPECT_LT(swing("Right Arm") * swing("Left Arm"), 0.0f) << model->name;
    EXPECT_LT(swing("Right Arm") * swing("Right Leg"), 0.0f) << model->name;
    EXPECT_LT(swing("Left Leg") * swing("Right Leg"), 0.0f) << model->name;
    EXPECT_GT(rig->transform()->localPosition().y, restY) << model->name;

    model->SetActive(false);
    // No frame runs between hiding and this check, so the joints have to be put back at the moment
    // the model is hidden.
    EXPECT_EQ(swing("Right Arm"), 0.0f) << model->name << " put away mid-stride";
    model->SetActive(true);
    // Walking has to go on without another Play, so hiding the model resets the pose but keeps its
    // states.
    RunFrames(10);
    EXPECT_NE(swing("Right Arm"), 0.0f) << model->name << " walks on";

    // An unknown name is logged and changes nothing; the walk stays the current state.
    anim->Play("Jump");
    EXPECT_TRUE(Log::Contains("no state \"Jump\"")) << model->name;
    EXPECT_EQ(anim->CurrentState(0), "Walk");
    // One Play of "null" clears both layers, not just the first.
    anim->Play("null");
    EXPECT_EQ(anim->CurrentState(0), "null");
    EXPECT_EQ(anim->CurrentState(1), "null");
    for (const char* j : {"Right Arm", "Left Arm", "Right Leg", "Left Leg"}) EXPECT_EQ(swing(j), 0.0f) << j;
    EXPECT_EQ(rig->transform()->localPosition().y, restY);
  }
}

class PreviewCommandTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Each test has a folder under its own name, emptied at the start and not at the end, so the
    // pictures can be looked at after the run.
    dir = fs::path(TAILOR_TEST_OUTPUT_DIR) / "preview" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  std::string WriteTexture(const std::string& name, const Texture& t) {
    const std::string path = (dir / name).string();
    EXPECT_TRUE(ImageCodec::WritePngFile(t, path));
    return path;
  }
  std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir / name).string();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // Runs the command inside the test process and keeps its two output streams in out and err,
  // which each run replaces. The arguments are taken by value because argv needs writable text
  // that lives as long as the call. No program name is put in front.
  int Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    const int rc = RunPreviewCommand(static_cast<int>(argv.size()), argv.data());
    out = ::testing::internal::GetCapturedStdout();
    err = ::testing::internal::GetCapturedStderr();
    return rc;
  }
  fs::path dir;
  std::string out, err;
};

// Every refusal has to return 2, name the cause on the error stream and leave no output file.
TEST_F(PreviewCommandTest, RefusesBadInputWithExitTwoAndWritesNothing) {
  const std::string good = WriteTexture("template.png", *QuadrantTemplate());
  const std::string small = WriteTexture("small.png", *Texture::Create(100, 100));
  const std::string text = WriteBytes("notes.png", {'h', 'e', 'l', 'l', 'o'});
  // A PNG that states 3000 x 3000 but has no picture data. The expected complaint is about size,
  // so the size has to be judged before the pixels are decoded.
  const std::string huge = WriteBytes("huge.png", pngtest::HeaderOnly(3000, 3000));
  // The stated size is right here, so only the missing picture data can make this one fail.
  const std::string truncated = WriteBytes("cut.png", pngtest::HeaderOnly(585, 559));
  const std::string png = (dir / "out.png").string();
  struct Case {
    std::vector<std::string> args;
    // A fragment of the message, enough to tell which rule refused the arguments.
    const char* says;
  };
  const Case cases[] = {
      {{"--out", png}, "--template"},
      {{"--template", good}, "--out"},
      {{"--template", (dir / "missing.png").string(), "--out", png}, "cannot read the template"},
      {{"--template", text, "--out", png}, "cannot read the template"},
      {{"--template", truncated, "--out", png}, "cannot read the template"},
      {{"--template", small, "--out", png}, "100 x 100, not 585 x 559"},
      {{"--template", small, "--kind", "pants", "--out", png}, "100 x 100, not 585 x 559"},
      {{"--template", huge, "--kind", "tshirt", "--out", png}, "larger than 2048 x 2048"},
      {{"--template", good, "--kind", "hat", "--out", png}, "shirt, pants or tshirt"},
      {{"--template", good, "--model", "3", "--out", png}, "--model needs 0 to 2"},
      {{"--template", good, "--model", "-1", "--out", png}, "--model needs 0 to 2"},
      {{"--template", good, "--pitch", "95", "--out", png}, "--pitch"},
      {{"--template", good, "--yaw", "nan", "--out", png}, "--yaw"},
      {{"--template", good, "--size", "0x0", "--out", png}, "outside 16x16 to 4096x4096"},
      {{"--template", good, "--size", "5000x100", "--out", png}, "outside 16x16 to 4096x4096"},
      {{"--template", good, "--size", "wide", "--out", png}, "--size needs WIDTHxHEIGHT"},
      {{"--template", good, "--size", "64x64x2", "--out", png}, "--size needs WIDTHxHEIGHT"},
      {{"--template", good, "--out", dir.string()}, "not a regular file"},
      {{"--template", good, "--out", png, "--frobnicate"}, "--frobnicate"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(Run(c.args), 2) << line;
    EXPECT_NE(err.find(c.says), std::string::npos) << line << "\nsaid: " << err;
    // Most cases name a valid output path, so a file found here would mean that the command wrote
    // before it had checked everything.
    EXPECT_FALSE(fs::exists(png)) << line;
  }
}

// The pictures a person checks the avatar by: front, turned, light and dark, for each kind,
// through the command; and the other models mid-stride. The command's picture is the stage's.
TEST_F(PreviewCommandTest, WritesThePreviewPictures) {
  // A striped shirt with bare forearms (clear pixels show the skin) and a collar.
  auto shirt = Texture::Create(585, 559);
  for (int y = 0; y < 559; ++y)
    for (int x = 0; x < 585; ++x) {
      // Stripes of 12 rows: rows 0 to 11 are light, 12 to 23 blue, and so on up the template.
      Color32 c = (y / 12) % 2 ? Color32{30, 90, 200, 255} : Color32{240, 240, 245, 255};
      // Clears the lowest 40 rows of the arm and leg side faces, which start at y 76. The last of
      // those faces ends at x 570, so the limit of 580 takes in all of them.
      if (y >= 76 && y < 116 && x < 580) c = {0, 0, 0, 0};
      // A red triangle with its point at (295, 445), widening up to the top of the torso front. At
      // row 484 it reaches 39 * 0.8 = 31.2, so 31 pixels to each side of the middle.
      if (y >= 445 && y < 485 && x >= 231 && x < 359 && std::abs(x - 295) < (y - 445) * 0.8f) c = {200, 30, 40, 255};
      shirt->SetPixel32(x, y, c);
    }
  const std::string shirtFile = WriteTexture("shirt-template.png", *shirt);
  // A T-shirt takes a picture of another size than the 585 x 559 template; this one is a disc of
  // radius 40 about the centre at 63.5.
  auto tee = Texture::Create(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      tee->SetPixel32(x, y, std::hypot(x - 63.5f, y - 63.5f) < 40 ? Color32{250, 200, 30, 255} : Color32{40, 170, 90, 255});
  const std::string teeFile = WriteTexture("tshirt-picture.png", *tee);

  struct Shot {
    const char* file;
    std::vector<std::string> args;
  };
  // The checks below use positions in this list: 0 is front and light, 1 turned and light, 2 front
  // and dark. Add new shots at the end.
  const Shot shots[] = {
      {"shirt-front-light.png", {"--template", shirtFile, "--pitch", "8"}},
      {"shirt-turned-light.png", {"--template", shirtFile, "--yaw", "90", "--pitch", "8"}},
      {"shirt-front-dark.png", {"--template", shirtFile, "--pitch", "8", "--dark"}},
      {"shirt-turned-dark.png", {"--template", shirtFile, "--yaw", "90", "--pitch", "8", "--dark"}},
      {"pants-model1.png", {"--template", shirtFile, "--kind", "pants", "--model", "1", "--yaw", "-30"}},
      {"tshirt-model2-dark.png", {"--template", teeFile, "--kind", "tshirt", "--model", "2", "--dark", "--yaw", "20"}},
  };
  std::vector<TexturePtr> pictures;
  for (const Shot& s : shots) {
    std::vector<std::string> args = s.args;
    const std::string file = (dir / s.file).string();
    args.insert(args.end(), {"--size", "540x600", "--out", file});
    ASSERT_EQ(Run(args), 0) << s.file << ": " << err;
    DecodeResult r = ImageCodec::DecodeFile(file);
    ASSERT_TRUE(r) << s.file << ": " << r.error;
    EXPECT_EQ(r.texture->Width(), 540);
    EXPECT_EQ(r.texture->Height(), 600);
    pictures.push_back(r.texture);
  }
  // The light and dark looks differ in the background; turning changes the avatar, not it.
  EXPECT_NE(pictures[0]->GetPixel32(5, 5), pictures[2]->GetPixel32(5, 5));
  // The corner pixel shows background only, so it has to stay the same when the avatar turns.
  EXPECT_EQ(pictures[0]->GetPixel32(5, 5), pictures[1]->GetPixel32(5, 5));
  EXPECT_NE(pictures[0]->GetPixels32(), pictures[1]->GetPixels32());
  // The shirt's front is at the middle of the front picture; the T-shirt's yellow disc too.
  const Color32 mid = pictures[0]->GetPixel32(270, 330);
  // Both stripe colours have more blue than red, 200 to 30 and 245 to 240, so the check does not
  // depend on which stripe falls on this pixel.
  EXPECT_TRUE(mid.b > mid.r && mid.b > 150) << int(mid.r) << "," << int(mid.g) << "," << int(mid.b);

  // The other models mid-stride, as the 3D view shows them.
  AvatarStage stage;
  LoadScene([&](Scene&) {
    AvatarMaterials m = AvatarModels::CreateMaterials();
    // The shirt is put on the materials before the stage is built from them.
    DressAvatar(m, GarmentKind::SHIRT, shirt);
    stage = AvatarStage::Build(m, 540, 600);
  });
  // Model 0 has no PoseAnimator, so only the later models can be caught walking.
  for (int i = 1; i < AvatarModels::kModelCount; ++i) {
    stage.SelectModel(i);
    stage.Turn(-35);
    stage.SetPitch(8);
    auto* anim = stage.models[static_cast<size_t>(i)]->GetChild(0)->GetComponent<PoseAnimator>();
    // Taken before any state plays, at the same turn and pitch as the second picture, so only the
    // stride can make the two differ.
    const TexturePtr still = stage.Snapshot();
    anim->Play("Walk");
    anim->Play("Move pos");
    // Poses the model at a fixed time without running frames, which makes the picture the same on
    // every run.
    anim->Sample(0.3f);
    const TexturePtr walking = stage.Snapshot();
    EXPECT_NE(still->GetPixels32(), walking->GetPixels32());
    ASSERT_TRUE(ImageCodec::WritePngFile(*walking, (dir / ("walking-model" + std::to_string(i) + ".png")).string()));
  }
}

}  // namespace
}  // namespace tailor
