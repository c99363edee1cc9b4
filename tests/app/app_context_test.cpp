/*
 * Checks that the embedded page and the raw icon bytes become an application context with the
 * expected identity and main window settings. A missing page or an icon of the wrong length must
 * instead give an error that names the problem.
 */
#include "app/app_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(AppContextTest, BuildsFromTheEmbeddedPageAndIcon) {
  // 32 * 32 * 4 is 4096 bytes, the length that the icon error below asks for.
  const std::vector<std::uint8_t> icon(32 * 32 * 4, 0xff);
  Result<shell::AppContext> context = app::build_context(assets::embedded_assets(), icon);
  ASSERT_TRUE(context) << context.error();
  EXPECT_EQ(context->identity.product_name, "Quorel");
  EXPECT_EQ(context->identity.version, "0.1.0");
  const host::WindowSettings& main = context->main_window;
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.title, "Quorel");
  EXPECT_EQ(main.page, "/index.html");
  EXPECT_EQ(std::pair(main.width, main.height), std::pair(1280, 800));
  EXPECT_EQ(std::pair(main.min_width, main.min_height), std::pair(900, 600));
  EXPECT_TRUE(main.centered && main.resizable && main.decorations && main.visible);
  EXPECT_FALSE(main.always_on_top || main.fullscreen || main.maximized);
}

TEST(AppContextTest, RefusesAMissingPageOrAMisshapenIcon) {
  // The icon has the right length here, so the missing page is the only fault.
  const std::vector<std::uint8_t> icon(32 * 32 * 4);
  const assets::AssetTable empty({});
  Result<shell::AppContext> no_page = app::build_context(empty, icon);
  ASSERT_FALSE(no_page);
  EXPECT_EQ(no_page.error(), "the embedded page has no /index.html");

  // With the real page in place, only the 16 bytes can be refused.
  Result<shell::AppContext> small_icon = app::build_context(assets::embedded_assets(), std::vector<std::uint8_t>(16));
  ASSERT_FALSE(small_icon);
  EXPECT_EQ(small_icon.error(), "the default icon has 16 bytes, not 4096");
}

}  // namespace
