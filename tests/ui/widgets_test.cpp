// Widgets: fill amount, toggles and groups, input fields, the joystick, the immediate-mode GUI,
// drawing through the batch, and finding controls by operation.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/icons.h"
#include "engine/ui/joystick.h"
#include "tests/ui/ui_fixture.h"

namespace pb::test {
namespace {

// Exercises the controls one at a time, from the plain arithmetic of a fill to whole taps through
// the input and UI systems. Most tests build a UiWorld, or a small world derived from it here,
// step once so the new objects are in place, act, and then read the control's state and what its
// callbacks recorded. tap() steps the world itself, so its effect can be read at once, while typed
// text and keys need a step of their own. The drawing tests read the vertices and commands that
// the last step left in the batch.
TEST(Fill, AmountIsClampedAndShapesTheRect) {
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    // Window style, y down. A quarter from the right is 100 wide and starts at 100 + 400 - 100 =
    // 400; half from the bottom is 50 high and starts at 200 + 50 = 250. Amounts of 1.7 and -3 end
    // up as 1 and 0, and a NaN counts as 0, which leaves a rect of no height at the lower edge, y
    // 300.
    Rect expected;  // of the full rect {100, 200, 400, 100}
  } cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {100, 200, 100, 100}},
      {FillMethod::Horizontal, 1, 0.25f, {400, 200, 100, 100}},
      {FillMethod::Vertical, 0, 0.5f, {100, 250, 400, 50}},  // from the bottom: keeps the lower edge
      {FillMethod::Vertical, 1, 0.5f, {100, 200, 400, 50}},
      {FillMethod::Horizontal, 0, 1.7f, {100, 200, 400, 100}},
      {FillMethod::Horizontal, 0, -3.0f, {100, 200, 0, 100}},
      {FillMethod::Vertical, 0, std::numeric_limits<float>::quiet_NaN(), {100, 300, 400, 0}},
  };
  for (const Case& c : cases) {
    Image img;
    img.type = Image::Type::Filled;
    img.fill_method = c.method;
    img.fill_origin = c.origin;
    img.set_fill_amount(c.amount);
    // These two comparisons also catch a NaN that slipped through, since any comparison with NaN
    // is false.
    EXPECT_GE(img.fill_amount(), 0.0f);
    EXPECT_LE(img.fill_amount(), 1.0f);
    EXPECT_EQ(img.filled_rect({100, 200, 400, 100}), c.expected) << "amount " << c.amount << " origin " << c.origin;
  }
  // The type is left at its default, so the amount is stored but does not shape the rect.
  Image simple;
  simple.set_fill_amount(0.3f);
  EXPECT_EQ(simple.filled_rect({0, 0, 10, 10}), (Rect{0, 0, 10, 10})) << "a Simple image ignores the fill";
}

TEST(Fill, UvMatchesTheVisiblePart) {
  Image img;
  img.type = Image::Type::Filled;
  img.fill_method = FillMethod::Vertical;
  img.set_fill_amount(0.25f);
  // Texture v runs up while the screen rect runs down, so the same bottom quarter starts at 0 here
  // and at three quarters of the height in filled_rect().
  const ScreenRect uv = img.filled_uv();
  EXPECT_FLOAT_EQ(uv.y, 0.0f) << "the bottom quarter of the texture, v up";
  EXPECT_FLOAT_EQ(uv.h, 0.25f);
}

struct ToggleWorld : UiWorld {
  // The image catches the tap for the toggle; no group and no check image are set, so tests add
  // these where they need them.
  Toggle& toggle(Object& root, const std::string& name, vec2 at) {
    Object& o = element(root, name, at, {100, 100});
    o.add_component<Image>();
    return o.add_component<Toggle>();
  }
};

TEST(ToggleTest, ClickFlipsStateAndRaisesOnlyOnChange) {
  ToggleWorld w;
  Object& root = w.canvas();
  Toggle& t = w.toggle(root, "T", {540, 960});
  std::vector<bool> raised;
  // Collects each value in the order it was raised, so the final comparison proves both the count
  // and the sequence.
  t.bind("SetSound", [&](bool on) { raised.push_back(on); });
  w.world.step();

  w.tap(px(540, 960));
  EXPECT_TRUE(t.is_on());
  w.tap(px(540, 960));
  EXPECT_FALSE(t.is_on());
  t.set_is_on(false);  // already off
  // The second argument false changes the state without telling the subscribers, which is why this
  // "on" is missing from the list below.
  t.set_is_on(true, false);
  EXPECT_TRUE(t.is_on());
  EXPECT_EQ(raised, (std::vector<bool>{true, false}));
  t.interactable = false;
  w.tap(px(540, 960));
  EXPECT_TRUE(t.is_on()) << "not interactable: the click changes nothing";
}

// A toggle built with its check image visible, as scenes build them, then set from a stored choice.
TEST(ToggleTest, CheckImageShowsTheStateFromTheFirstFrame) {
  struct Case {
    const char* name;
    bool stored;
    bool notify;
    // Says whether the check image is attached before or after the state is set. Both orders must
    // work, as a scene may build its parts in either.
    bool check_assigned_after_setting;
  } cases[] = {
      {"restored off", false, false, false},
      {"restored on", true, false, false},
      {"set off with notification", false, true, false},
      {"restored off, check image assigned later", false, false, true},
      {"restored on, check image assigned later", true, false, true},
  };
  for (const Case& c : cases) {
    ToggleWorld w;
    Object& root = w.canvas();
    Toggle* t = nullptr;
    Image* check = nullptr;
    // Stays 0 in every case up to the tap: a new toggle is off, so setting off changes nothing
    // even with notification, and the cases that turn it on do so silently.
    int raised = 0;
    // The builder fills t and check while the object is being put together, so everything in it
    // happens before the first frame.
    w.world->instantiate(Template{"Switch", [&](Object& o) {
                                    o.set_parent(&root, false);
                                    t = &w.toggle(o, "T", {540, 960});
                                    check = &w.element(o, "Check", {540, 960}, {50, 50}).add_component<Image>();
                                    // The check is created after the toggle and lies on top of it,
                                    // so it would swallow the tap below if it received touches.
                                    check->raycast_target = false;
                                    t->on_value_changed.subscribe([&](bool) { ++raised; });
                                    if (!c.check_assigned_after_setting) t->checkmark = check;
                                    t->set_is_on(c.stored, c.notify);
                                    // Assigning the image late must also bring it into line with
                                    // the state that is already set.
                                    if (c.check_assigned_after_setting) t->checkmark = check;
                                  }});
    w.world.step();
    EXPECT_EQ(t->is_on(), c.stored) << c.name;
    // The image starts out enabled, so the cases restored to off fail here if the state is not
    // passed on to it.
    EXPECT_EQ(check->enabled(), c.stored) << c.name << ": the check image shows the state";
    EXPECT_EQ(raised, 0) << c.name << ": setting the state it already has raises nothing";
    w.tap(px(540, 960));
    // If image and state had disagreed, the first tap would have seemed to do nothing to the
    // player.
    EXPECT_EQ(t->is_on(), !c.stored) << c.name << ": a tap flips what the player saw";
    EXPECT_EQ(check->enabled(), !c.stored) << c.name;
  }
}

TEST(ToggleTest, GroupKeepsOneOn) {
  ToggleWorld w;
  Object& root = w.canvas();
  auto& group = root.add_component<ToggleSet>();
  Toggle& a = w.toggle(root, "A", {300, 960});
  Toggle& b = w.toggle(root, "B", {700, 960});
  // Joining is done by the toggle; the group component can sit on any object, here on the root.
  a.set_group(&group);
  b.set_group(&group);
  int a_changes = 0;
  a.on_value_changed.subscribe([&](bool) { ++a_changes; });
  w.world.step();

  w.tap(px(300, 960));
  EXPECT_TRUE(a.is_on());
  w.tap(px(700, 960));
  EXPECT_TRUE(b.is_on());
  EXPECT_FALSE(a.is_on()) << "turning B on turns A off";
  // One change when A was tapped on and one when B pushed it out, so a toggle switched off by its
  // group still notifies.
  EXPECT_EQ(a_changes, 2);
  w.tap(px(700, 960));
  EXPECT_TRUE(b.is_on()) << "without allow_switch_off the one that is on stays on";
  // From here on the group may be empty, so tapping the toggle that is on turns it off.
  group.allow_switch_off = true;
  w.tap(px(700, 960));
  EXPECT_FALSE(group.any_on());
  destroy(a.object());
  // Gives the destruction a frame to finish before B is switched on, when the group goes through
  // its members again.
  w.world.step();
  b.set_is_on(true);
  EXPECT_EQ(group.active_toggle(), &b) << "a destroyed member leaves the group";
}

struct FieldWorld : UiWorld {
  FieldWorld() {
    Object& root = canvas();
    Object& o = element(root, "Name", {540, 960}, {600, 100});
    o.add_component<Image>();
    field = &o.add_component<TextField>();
    // The label's place is relative to the field: (300, 50) is the middle of its 600 x 100.
    Object& label = element(o, "Label", {300, 50}, {600, 100});
    field->text_component = &label.add_component<Text>();
    // Bound in the constructor, ahead of what a test subscribes later; each finished edit adds one
    // entry to ended.
    field->bind("GetInput", [this](const std::string& s) { ended.push_back(s); });
    // A visible image with no handler, well away from the field, for a test to press when it wants
    // the field to lose focus.
    Object& other = element(root, "Other", {540, 300}, {200, 100});
    other.add_component<Image>();
    world.step();
  }
  TextField* field = nullptr;
  std::vector<std::string> ended;
};

TEST(InputFieldTest, TypingThenEnterEndsEdit) {
  FieldWorld w;
  // Sent before the first tap, so it must be dropped and not kept for the field that gets focus
  // later.
  w.input().text("ignored");  // not focused yet
  w.world.step();
  EXPECT_EQ(w.field->text(), "");

  w.tap(px(540, 960));
  ASSERT_TRUE(w.field->focused());
  w.input().text("Zoë");
  w.world.step();
  // The text held is four bytes for three characters. Removing a single byte would leave half a
  // character; removing both gives "Zo", which the "e!" below turns into "Zoe!".
  w.input().key_down(Key::Backspace);
  w.world.step();
  w.input().key_up(Key::Backspace);
  w.input().text("e!");
  w.world.step();
  EXPECT_EQ(w.field->text(), "Zoe!") << "backspace removes the whole two-byte character";
  // The caret stands behind the last character after typing.
  EXPECT_EQ(w.field->caret(), 4u);
  EXPECT_EQ(w.field->text_component->text(), "Zoe!");
  EXPECT_TRUE(w.ended.empty());

  w.input().key_down(Key::Return);
  w.world.step();
  EXPECT_EQ(w.ended, (std::vector<std::string>{"Zoe!"}));
  EXPECT_FALSE(w.field->focused());
  // The key has to come up first, or the second key_down would not be a new press.
  w.input().key_up(Key::Return);
  w.input().key_down(Key::Return);
  w.world.step();
  EXPECT_EQ(w.ended.size(), 1u) << "a second enter with no focus ends nothing";
}

TEST(InputFieldTest, FocusLossEndsEdit) {
  FieldWorld w;
  w.tap(px(540, 960));
  w.input().text("Ann");
  w.world.step();
  // Lands on an object that handles nothing, so it is the press outside the field, not another
  // control taking focus, that ends the edit.
  w.tap(px(540, 300));  // press elsewhere
  EXPECT_EQ(w.ended, (std::vector<std::string>{"Ann"}));
  EXPECT_FALSE(w.field->focused());

  // The text "Ann" is still in the field, which is why ending the second edit without typing
  // reports it again.
  w.tap(px(540, 960));
  w.field->object().set_active(false);
  // Checked without a step: hiding the object ends the edit inside set_active() itself.
  EXPECT_EQ(w.ended, (std::vector<std::string>{"Ann", "Ann"})) << "hiding the field ends its edit";
  EXPECT_EQ(w.ui->focused_field(), nullptr);
}

TEST(InputFieldTest, HandlerMayClearTextAndLimitHolds) {
  FieldWorld w;
  // Changes the field from inside its own end-of-edit notification. The text already handed out
  // must stay "abc", and the change must not end the edit a second time.
  w.field->on_end_edit.subscribe([&](const std::string&) { w.field->set_text(""); });
  w.field->character_limit = 3;
  w.tap(px(540, 960));
  w.input().text("abcdef");
  w.world.step();
  EXPECT_EQ(w.field->text(), "abc");
  // Ends the edit directly, with no key or press, and so with no step before the checks.
  w.field->end_edit();
  EXPECT_EQ(w.ended, (std::vector<std::string>{"abc"}));
  EXPECT_EQ(w.field->text(), "");
}

TEST(InputFieldTest, FirstCharactersCutsOnACharacterBoundary) {
  struct Case {
    std::string_view text;
    // Counts characters, not bytes. In the mixed case a cut after 3 bytes would fall inside the
    // second character, whereas 3 characters take 2 + 3 + 4 = 9 bytes.
    std::size_t count;
    std::string_view kept;
  };
  const Case cases[] = {
      {"Mira", 16, "Mira"},
      {"Mira", 0, ""},
      {"", 3, ""},
      {"abcdef", 3, "abc"},
      // Two-, three- and four-byte characters count one each and are never split.
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80xyz", 3, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"a\xF0\x9F\x98\x80", 1, "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(first_characters(c.text, c.count), c.kept) << c.text << " " << c.count;
}

TEST(JoystickTest, DragGivesAxesAndReleaseCentres) {
  UiWorld w;
  Object& root = w.canvas();
  // Half of the pad's width is 200, the distance that counts as full deflection in the checks
  // below.
  Object& pad = w.element(root, "Pad", {540, 400}, {400, 400});
  pad.add_component<Image>();
  auto& stick = pad.add_component<Joystick>();
  w.world.step();

  w.input().touch_down(0, px(540, 400));
  w.world.step();
  EXPECT_TRUE(stick.held());
  // 100 of 200 to the right, so about 0.5; the wide margin does not tie the test to the exact
  // curve near the centre.
  w.input().touch_move(0, px(640, 400));  // half way right
  w.world.step();
  EXPECT_NEAR(stick.horizontal(), 0.5f, 0.06f);
  EXPECT_NEAR(stick.vertical(), 0.0f, 1e-4f);
  // 600 above the centre is three times the reach, and the axis must stop at 1.
  w.input().touch_move(0, px(540, 1000));  // far up, off the pad: still the stick's finger
  w.world.step();
  EXPECT_NEAR(stick.vertical(), 1.0f, 1e-4f);
  w.input().touch_up(0, px(540, 1000));
  w.world.step();
  EXPECT_FALSE(stick.held());
  // Letting go clears the direction too, so a game reading the axes without asking held() stops as
  // well.
  EXPECT_EQ(stick.direction(), vec2(0.0f));
}

struct GuiUser : Behaviour {
  int pressed = 0;
  // Runs on each GUI pass and draws its items anew. button() answers true on the pass that sees a
  // complete press, so the counter shows how many passes saw it.
  void on_gui(Gui& gui) override {
    gui.label({0, 0, 200, 20}, "07");
    if (gui.button({100, 100, 200, 80}, "Show Banner")) ++pressed;
  }
};

TEST(GuiTest, ButtonReactsToPressAndReleaseInsideItsRect) {
  UiWorld w;
  auto& user = w.world->create_object("G").add_component<GuiUser>();
  w.world.step();
  // The label and the button, in the order on_gui() named them; calls left over from an earlier
  // pass would make it more.
  ASSERT_EQ(w.ui->gui().items().size(), 2u);
  EXPECT_EQ(w.ui->gui().items()[0].text, "07");

  // GUI rects are in window pixels with y down, so the point is given as it is, without px(). It
  // lies within x 100 to 300 and y 100 to 180.
  w.tap({150, 120});
  EXPECT_EQ(user.pressed, 1);
  w.tap({150, 120}, {500, 500});  // slid off
  EXPECT_EQ(user.pressed, 1);
  w.tap({500, 500}, {150, 120});  // began outside
  EXPECT_EQ(user.pressed, 1);
  // on_gui() keeps running in these frames, and a release left standing would be counted again in
  // each.
  w.world.step(3);
  EXPECT_EQ(user.pressed, 1) << "a release is seen by one pass only";
  const auto found = w.ui->find_control("Show Banner");
  EXPECT_EQ(found.result, UiSystem::Lookup::Found);
  // The middle of the rect: 100 + 200 / 2 and 100 + 80 / 2. An immediate-mode button is found by
  // its caption, as it has no operation.
  EXPECT_EQ(found.center, vec2(200, 140));
}

TEST(Drawing, CanvasesFillTheBatchInOrderWithGroupAlpha) {
  UiWorld w;
  Object& root = w.canvas();
  Object& panel = w.element(root, "Panel", {540, 960}, {400, 400});
  // Multiplied into what the group holds, its own object included: the back image's 0.8 becomes
  // 0.4.
  panel.add_component<UiGroup>().set_alpha(0.5f);
  Image& back = panel.add_component<Image>();
  back.color = Color{1, 0, 0, 0.8f};
  Image& bar = w.image(panel, "Bar", {200, 200}, {400, 40});
  bar.type = Image::Type::Filled;
  bar.set_fill_amount(0.5f);
  bar.sprite = "icon/heart";
  Image& hidden = w.image(panel, "Hidden", {200, 200}, {10, 10});
  hidden.color.a = 0.0f;
  w.world.step();

  const Batch2D& b = w.ui->batch();
  ASSERT_EQ(b.quad_count(), 2u) << "a fully transparent image draws nothing";
  const auto& v = b.vertices();
  EXPECT_EQ(v[0].rgba, Batch2D::pack(Color{1, 0, 0, 0.4f})) << "group alpha multiplies";
  // Vertex 4 opens the second quad, the bar. Its centre is the panel's and it is 400 wide, so it
  // starts at 540 - 200 = 340.
  EXPECT_FLOAT_EQ(v[4].position.x, 340.0f);
  EXPECT_FLOAT_EQ(v[5].position.x - v[4].position.x, 200.0f) << "half filled";
  // The sprite needs another texture than the plain back image, so the batch has to start a second
  // command.
  ASSERT_EQ(b.commands().size(), 2u);
  // Compares texture pointers: asking again by name must give the same texture the drawing used.
  EXPECT_EQ(b.commands()[1].texture, ui::sprite_texture(w.world.engine(), "icon/heart"));
}

TEST(Drawing, NestedCanvasDrawsOnceInItsOwnOrder) {
  UiWorld w;
  Object& root = w.canvas(0);
  Object& nested = w.world->create_object("Popup", &root);
  nested.add_component<Canvas>().sort_order = 10;
  // Created before "Later", so in plain sibling order it would be drawn first; order 10 moves it
  // to the end of the batch.
  w.image(nested, "PopupBg", {540, 960}, {600, 600}).color = Color::red();
  w.image(root, "Later", {540, 960}, {200, 200}).color = Color::blue();
  w.world.step();
  const Batch2D& b = w.ui->batch();
  // Two images and two quads: the root's pass has to skip the nested canvas, or the popup would be
  // drawn twice.
  ASSERT_EQ(b.quad_count(), 2u);
  EXPECT_EQ(b.vertices()[4].rgba, Batch2D::pack(Color::red())) << "the popup's canvas lies above the root's";
  // Touch order must agree with drawing order, or the player would press something under what is
  // seen.
  EXPECT_EQ(w.ui->hit_test(px(540, 960))->name(), "PopupBg");
}

TEST(Icons, EveryIconHasInkAndUnknownNamesAreOneError) {
  test::TestWorld world;
  for (std::string_view name : ui::icon_names()) {
    const Texture* t = ui::sprite_texture(world.engine(), name);
    ASSERT_NE(t, nullptr) << name;
    int ink = 0;
    for (int y = 0; y < t->height(); ++y) {
      // A pixel counts as ink when it is more than half opaque, so soft edges do not blur the
      // count.
      for (int x = 0; x < t->width(); ++x) ink += t->pixel(x, y).a > 0.5f ? 1 : 0;
    }
    const int area = t->width() * t->height();
    // At least a tenth of the area catches blank or nearly blank icons, and the 95 percent limit
    // below catches a background that was filled in.
    EXPECT_GT(ink, area / 10) << name;
    EXPECT_LT(ink, area * 95 / 100) << name << " must not be a filled square";
    EXPECT_EQ(t->pixel(0, t->height() - 1).a, 0.0f) << name << " corner stays clear";
  }
  // Set up after the loop over the known icons, and still listening when the second engine is
  // asked below.
  LogCapture log;
  EXPECT_EQ(ui::sprite_texture(world.engine(), "icon/unicorn"), nullptr);
  EXPECT_EQ(ui::sprite_texture(world.engine(), "icon/unicorn"), nullptr);
  // Both lookups return null but just the first is reported, so a sprite missing in every frame
  // does not flood the log.
  EXPECT_EQ(log.count_containing("icon/unicorn"), 1u);

  // Another engine rasterises its own icons and says once for itself what it lacks.
  test::TestWorld other;
  // Different pointers for the same name show that textures are kept per engine, so one engine's
  // end cannot take away another's icons.
  EXPECT_NE(ui::sprite_texture(other.engine(), "icon/heart"), ui::sprite_texture(world.engine(), "icon/heart"));
  EXPECT_EQ(ui::sprite_texture(other.engine(), "icon/unicorn"), nullptr);
  EXPECT_EQ(log.count_containing("icon/unicorn"), 2u);
}

TEST(FindControl, ReportsFoundHiddenMissingAndCovered) {
  UiWorld w;
  Object& root = w.canvas();
  Object& a = w.element(root, "PlayButton", {540, 960}, {200, 100});
  a.add_component<Image>();
  // The handler may be null: the operation name alone makes the control known to find_control().
  a.add_component<Button>().bind("ClickOnGame1", nullptr);
  Object& b = w.element(root, "Hidden", {540, 500}, {200, 100});
  b.add_component<Image>();
  b.add_component<Button>().bind("ClickOnGame2", nullptr);
  // Hidden but still present, which the lookup must tell apart from a name that no control has.
  b.set_active(false);
  w.world.step();

  auto r = w.ui->find_control("ClickOnGame1");
  EXPECT_EQ(r.result, UiSystem::Lookup::Found);
  // The centre comes back in window pixels and can be passed straight to tap().
  EXPECT_EQ(r.center, px(540, 960));
  EXPECT_EQ(w.ui->find_control("ClickOnGame2").result, UiSystem::Lookup::Hidden);
  EXPECT_EQ(w.ui->find_control("ClickOnGame9").result, UiSystem::Lookup::Missing);
  const Button& play = *a.get_component<Button>();
  EXPECT_TRUE(play.can_be_pressed());
  // Added with no step after it, so the lookup and can_be_pressed() must both work from the scene
  // as it is now. It is 400 high around the button's centre and covers its 100 completely.
  Image& cover = w.image(root, "Cover", {540, 960}, {1080, 400});
  EXPECT_EQ(w.ui->find_control("ClickOnGame1").result, UiSystem::Lookup::Hidden) << "covered";
  EXPECT_FALSE(play.can_be_pressed()) << "a control under a card takes no press by any way";
  cover.raycast_target = false;
  EXPECT_TRUE(play.can_be_pressed()) << "a picture that lets touches through blocks nothing";
}

TEST(Describe, TextAndOperationReachTheDump) {
  // Keeps the pairs in the order they arrive. The values are copied into strings, since a
  // string_view may not outlive the call.
  struct Fields : DumpFields {
    std::vector<std::pair<std::string, std::string>> got;
    void add(std::string_view k, std::string_view v) override { got.emplace_back(k, v); }
  };
  UiWorld w;
  Object& o = w.world->create_object("B");
  o.add_component<Button>().bind("ClickOnGame3", nullptr);
  o.add_component<Text>().set_text("Play");
  Fields f;
  // Components describe themselves in the order they were added, so the button's operation comes
  // before the text. The object stands under no canvas, which describing it does not need.
  for (const auto& c : o.components()) c->describe(f);
  EXPECT_EQ(f.got, (std::vector<std::pair<std::string, std::string>>{{"operation", "ClickOnGame3"}, {"text", "Play"}}));
}

}  // namespace
}  // namespace pb::test
