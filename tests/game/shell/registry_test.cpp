/*
 * Checks a container that keeps one shared service per type, the component that carries it on a
 * world object, the look-up through which scene controllers reach it, and a null check for object
 * references. The container tests need no world. The component tests share a fixture whose loader
 * records the requested scene names, which is how a look-up that falls back to the boot scene
 * becomes visible. Such a look-up only queues the load, so a test runs a frame before it reads the
 * record.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "game/shell/constanst.h"
#include "game/shell/extensions.h"
#include "game/shell/game_service_container.h"
#include "game/shell/game_services.h"
#include "game/shell/input_service.h"
#include "game/shell/service_lookup.h"

using Services::GameServiceContainer;
using Services::GameServices;
using Services::InputService;

namespace {

struct Base {
  virtual ~Base() = default;
  // Tells services of one type apart, so a test can see which registration was kept.
  int id = 0;
};
struct Audio : Base {
  explicit Audio(int i) { id = i; }
};
struct Other {};

TEST(GameServiceContainerTest, LooksUpOnlyTheExactRegisteredType) {
  GameServiceContainer container;
  auto audio = std::make_shared<Audio>(1);
  container.AddService(audio);
  EXPECT_EQ(container.GetService<Audio>(), audio.get());
  EXPECT_EQ(container.GetService<Base>(), nullptr);  // no base-class matching
  EXPECT_EQ(container.GetService<Other>(), nullptr);
  EXPECT_EQ(container.GetService(nullptr), nullptr);
}

TEST(GameServiceContainerTest, FirstRegistrationWins) {
  GameServiceContainer container;
  auto first = std::make_shared<Audio>(1);
  container.AddService(first);
  // Ignored rather than stored, so the look-up still gives id 1. Replacing a service takes a
  // RemoveService first.
  container.AddService(std::make_shared<Audio>(2));
  ASSERT_NE(container.GetService<Audio>(), nullptr);
  EXPECT_EQ(container.GetService<Audio>()->id, 1);
}

TEST(GameServiceContainerTest, NullProviderOrTypeChangesNothing) {
  GameServiceContainer container;
  // Three incomplete registrations: a typed null, a type with a null object, and an object with a
  // null type. The last must not end up under Audio either.
  container.AddService(std::shared_ptr<Audio>());
  container.AddService(&typeid(Audio), nullptr);
  container.AddService(nullptr, std::make_shared<Audio>(9));
  EXPECT_EQ(container.GetService<Audio>(), nullptr);
  container.AddService(std::make_shared<Audio>(3));  // the null one did not take the slot
  ASSERT_NE(container.GetService<Audio>(), nullptr);
  EXPECT_EQ(container.GetService<Audio>()->id, 3);
}

TEST(GameServiceContainerTest, RemovedTypeCanBeAddedAgain) {
  GameServiceContainer container;
  container.RemoveService<Audio>();  // not present: nothing
  container.RemoveService(nullptr);
  container.AddService(std::make_shared<Audio>(1));
  // Frees the slot. Without this the first registration would win and the add of id 2 below would
  // have no effect.
  container.RemoveService<Audio>();
  EXPECT_EQ(container.GetService<Audio>(), nullptr);
  container.AddService(std::make_shared<Audio>(2));
  EXPECT_EQ(container.GetService<Audio>()->id, 2);
}

// A second base puts Base away from the start of the object, so a conversion that only reinterprets
// the address would hand back the wrong pointer.
struct Tagged {
  virtual ~Tagged() = default;
  int tag = 7;
};
// Tagged comes first, so the Base part lies behind it. Base holds id 6 and Tagged holds 7, which
// makes a pointer to the wrong part show up in the value read.
struct TaggedAudio : Tagged, Audio {
  TaggedAudio() : Audio(6) {}
};
struct Hidden : private Base {};

TEST(GameServiceContainerTest, UntypedRegistrationConvertsOnlyToWhatTheObjectIs) {
  GameServiceContainer container;
  auto audio = std::make_shared<TaggedAudio>();
  // The type and the object are passed separately here, so the compiler cannot catch a mismatch.
  // It comes out only when a typed look-up tries the conversion.
  container.AddService(&typeid(Base), audio);   // a TaggedAudio is a Base
  container.AddService(&typeid(Other), audio);  // it is not an Other
  container.AddService(&typeid(Tagged), std::make_shared<Hidden>());  // nor is a privately based object
  // The static_cast moves the pointer to the Base part, and the container has to arrive at that
  // same adjusted address.
  ASSERT_EQ(container.GetService<Base>(), static_cast<Base*>(audio.get()));
  EXPECT_EQ(container.GetService<Base>()->id, 6);
  // The invalid conversion is told to the caller (null) and to the log, and unwinds nothing.
  engine::LogCapture log;
  log.ExpectErrors();
  EXPECT_EQ(container.GetService<Other>(), nullptr);
  EXPECT_EQ(container.GetService<Tagged>(), nullptr);
  // One error for each refused conversion, Other and Tagged.
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("::TaggedAudio', which is not a '(anonymous namespace)::Other'")) << log.Lines().front().text;
  // The look-up by type_info converts nothing and gives the address of the whole object. It also
  // shows that the mismatched entry was kept and not dropped at registration.
  EXPECT_EQ(container.GetService(&typeid(Other)).Address(), audio.get());
}

TEST(GameServiceContainerTest, KeepsItsServicesAlive) {
  GameServiceContainer container;
  std::weak_ptr<Audio> watch;
  {
    // The test's only shared_ptr ends with this block, so the weak_ptr can stay valid only through
    // the container's own share.
    auto audio = std::make_shared<Audio>(5);
    watch = audio;
    container.AddService(audio);
  }
  EXPECT_FALSE(watch.expired());
}

// --- the component ---

struct GameServicesTest : testing::Test {
  engine::World world;
  // Scene names in the order the world asked for them. Empty means that no load was carried out.
  std::vector<std::string> loads;
  void SetUp() override {
    world.SetSceneLoader([this](engine::World& w, const std::string& name, engine::StagedScene& out) {
      loads.push_back(name);
      auto object = w.NewStagedObject("scene " + name);
      out.roots.push_back(&object->transform);
      out.objects.push_back(std::move(object));
      return std::string();
    });
  }
};

TEST_F(GameServicesTest, BootObjectIsTaggedAndSurvivesSceneLoadsAfterItsFirstFrame) {
  GameServices& services = Services::CreateGameServices(world);
  EXPECT_EQ(services.Object().Name(), "GameServices");
  EXPECT_EQ(services.Object().Tag(), "Services");
  // Added before the scene change, so the final check covers the registry's contents as well as
  // its object.
  services.AddService(std::make_shared<InputService>());
  world.Frame(1.0 / 60);
  world.LoadScene("SelectLevel");
  world.Frame(1.0 / 60);
  EXPECT_EQ(loads, std::vector<std::string>{"SelectLevel"});
  ASSERT_EQ(world.FindWithTag("Services"), &services.Object());
  EXPECT_NE(services.GetService<InputService>(), nullptr);
}

TEST_F(GameServicesTest, RelaysPauseAndDestruction) {
  GameServices& services = Services::CreateGameServices(world);
  world.SetApplicationPaused(true);  // no subscriber: nothing happens
  world.SetApplicationPaused(false);
  std::vector<bool> pauses;
  int destroyed = 0;
  auto id = services.OnApplicationPauseAction.AddListener([&](bool p) { pauses.push_back(p); });
  // The listener holds a reference to a local, while the world outlives the test body. The object
  // therefore has to be destroyed before the test returns, as it is below.
  services.OnDestroyAction.AddListener([&] { ++destroyed; });
  world.SetApplicationPaused(true);
  world.SetApplicationPaused(false);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  services.OnApplicationPauseAction.RemoveListener(id);
  // With the listener removed by its id, another pause must leave the list at two entries.
  world.SetApplicationPaused(true);
  EXPECT_EQ(pauses.size(), 2u);
  world.SetApplicationPaused(false);
  world.Destroy(services.Object());
  world.Frame(1.0 / 60);
  EXPECT_EQ(destroyed, 1);
}

// A scene controller that looks its services up at its creation, as menus and levels do.
class Controller : public engine::Component {
 public:
  GameServices* services = nullptr;
  InputService* input = nullptr;
  // Stays false only when the registry is missing. A missing input service does not stop the
  // set-up.
  bool setUpFinished = false;
  void OnCreate() override {
    // Runs during AddComponent, so the tests can read these fields at once, without a frame in
    // between.
    services = Services::LookUpGameServices(GetWorld());
    if (!services) return;
    input = services->GetService<InputService>();
    setUpFinished = true;
  }
};

TEST_F(GameServicesTest, LookUpWithoutRegistrySendsThePlayerToTheBootScene) {
  auto& controller = world.CreateObject("Controller").AddComponent<Controller>();
  EXPECT_EQ(controller.services, nullptr);
  EXPECT_FALSE(controller.setUpFinished);
  // The look-up has only queued the boot scene, and this frame loads it. The controller is read
  // beforehand, while its own scene is still there.
  world.Frame(1.0 / 60);
  EXPECT_EQ(loads, std::vector<std::string>{"Scenes/Entry"});
}

TEST_F(GameServicesTest, LookUpTreatsATaggedObjectWithoutRegistryAsNoRegistry) {
  // The tag alone is not enough: this object carries it but has no GameServices component, so the
  // look-up gives null and asks for the boot scene.
  world.CreateObject("Impostor").SetTag("Services");
  auto& controller = world.CreateObject("Controller").AddComponent<Controller>();
  EXPECT_FALSE(controller.setUpFinished);
  world.Frame(1.0 / 60);
  EXPECT_EQ(loads, std::vector<std::string>{"Scenes/Entry"});
}

TEST_F(GameServicesTest, LookUpWithoutInputServiceGoesOnThenReplacesTheScene) {
  Services::CreateGameServices(world);
  auto& controller = world.CreateObject("Controller").AddComponent<Controller>();
  // The look-up returns the unfinished registry and queues the boot scene at the same time. Code
  // that follows a look-up must therefore cope with a null service until the next frame replaces
  // the scene.
  EXPECT_TRUE(controller.setUpFinished);
  EXPECT_EQ(controller.input, nullptr);
  EXPECT_TRUE(world.HasPendingSceneLoad());
  world.Frame(1.0 / 60);
  EXPECT_EQ(loads, std::vector<std::string>{"Scenes/Entry"});
}

TEST_F(GameServicesTest, LookUpOfAFinishedRegistryLoadsNothing) {
  // The service has to be in place before the controller is created, since that is when the
  // look-up judges the registry.
  Services::CreateGameServices(world).AddService(std::make_shared<InputService>());
  auto& controller = world.CreateObject("Controller").AddComponent<Controller>();
  EXPECT_NE(controller.input, nullptr);
  world.Frame(1.0 / 60);
  EXPECT_TRUE(loads.empty());
}

// The name the look-up asks for is one the game's scene index knows.
TEST(ServiceLookupIndexTest, BootSceneNameIsInTheSceneIndex) {
  // The recording loader in the fixture accepts whatever name it is given, so the name is checked
  // here against the real index.
  engine::SceneLoader loader(PUTAWAY_DEFAULT_ASSETS);
  ASSERT_EQ(loader.LoadIndex(), "");
  EXPECT_TRUE(loader.HasScene(Constanst::EntryScene));
}

TEST(ThrowIfNullTest, RefusesNullAndDestroyedObjectsToTheCallerAndTheLog) {
  engine::World world;
  engine::SceneObject& object = world.CreateObject("Thing");
  engine::Ref<engine::SceneObject> ref(object);
  engine::LogCapture log;
  log.ExpectErrors();
  // A live object gives an empty optional and no log line.
  EXPECT_FALSE(ThrowIfNull(ref));
  EXPECT_EQ(log.Lines().size(), 0u);
  // The error comes back as a value, not as an exception. Its parameter name is "o" when the
  // caller gives none.
  std::optional<ArgumentNullError> none = ThrowIfNull(engine::Ref<engine::SceneObject>());
  ASSERT_TRUE(none);
  EXPECT_EQ(none->paramName, "o");
  world.Destroy(object);
  world.Frame(1.0 / 60);
  // The reference has not been changed since it passed above. The destruction of its target is
  // what makes it count as null now.
  std::optional<ArgumentNullError> gone = ThrowIfNull(ref, "target");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->paramName, "target");
  EXPECT_TRUE(log.Contains("argument 'target' is null or destroyed"));
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
}

}  // namespace
