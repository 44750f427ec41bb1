#!/usr/bin/env python3
"""Writes the profiles and background images that ship in data/.

    python3 tools/shipped_data/make_shipped_data.py [--preview DIR]

Rewrites data/profiles/magento, data/profiles/boutique and the images of
data/common/backgrounds/{patterns,header,footer,shared}. With --preview, also
lays out a copy of the profiles in DIR with each profile's stylesheet
generated, to look at the demo pages in a browser while authoring them.
"""

import os
import shutil
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import images  # noqa: E402
import pages  # noqa: E402
import palettes  # noqa: E402
import shops  # noqa: E402
import styles  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "data")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def profile_details(code, title, export_code, versions):
    demo = "\n".join("    <demo_%s>html_demo/%s/index.html</demo_%s>" % (r, r, r)
                     for r in pages.REGIONS)
    vers = "\n".join(
        "    <version>\n"
        "      <code>%s</code>\n"
        "      <name>%s</name>\n"
        "      <demo_dir>%s</demo_dir>\n"
        "      <export_dir>%s</export_dir>\n"
        "      <export_profile>%s</export_profile>\n"
        "      <css_content>%s</css_content>\n"
        "    </version>" % v for v in versions)
    return """<?xml version="1.0" encoding="UTF-8"?>
<corvale>
  <configuration>
    <code>%s</code>
    <title>%s</title>
    <profile_directory>%s</profile_directory>
    <default_export_code>%s</default_export_code>
    <default_export_author>Theme Designer</default_export_author>
    <default_export_version>1.0.0</default_export_version>
%s
  </configuration>
  <versions>
%s
  </versions>
</corvale>
""" % (code, title, code, export_code, demo, vers)


def export_profile(package, direct_copy, with_app):
    """An export profile laying the package out as a Magento theme of the
    given design package."""
    app = ""
    if with_app:
        app = """    <location type="directory">
      <origin>%s/app</origin>
      <destination remove_path="app/design/frontend/%s/theme">app/design/frontend/%s/%%theme_name%%/</destination>
    </location>
""" % (direct_copy, package, package)
    return """<?xml version="1.0" encoding="UTF-8"?>
<export>
  <file_location>
    <css_file_name>theme.css</css_file_name>
    <css_output_directory>skin/frontend/%s/%%theme_name%%/css</css_output_directory>
    <css_image_directory>skin/frontend/%s/%%theme_name%%/images</css_image_directory>
    <css_image_relative>../images/</css_image_relative>
    <screenshot_path>skin/frontend/%s/%%theme_name%%/images/preview.png</screenshot_path>
    <screenshot_width>300</screenshot_width>
    <screenshot_height>225</screenshot_height>
  </file_location>
  <file_copy>
%s    <location type="directory">
      <origin>%s/skin</origin>
      <destination remove_path="skin/frontend/%s/theme">skin/frontend/%s/%%theme_name%%/</destination>
    </location>
    <location type="file" replace="%%theme_name%%">
      <origin>%s/README.txt</origin>
      <destination>README-%%theme_name%%.txt</destination>
    </location>
  </file_copy>
</export>
""" % (package, package, package, app, direct_copy, package, package, direct_copy)


README = """%%theme_name%% - a storefront theme for %s
=================================================================

This package was exported from a theme designed with Corvale.

Installing
1. Copy the folders app/ and skin/ of this package into the root folder of
   your Magento installation, next to the folders of the same names.
2. In the administration panel, open System > Configuration > General >
   Design, and under Themes enter %%theme_name%% as the Default theme of the
   design package "%s".
3. Refresh the caches under System > Cache Management.

The stylesheet of the theme is skin/frontend/%s/%%theme_name%%/css/theme.css;
its background images are in the images folder beside it.
"""

LOCAL_XML = """<?xml version="1.0"?>
<!-- Adds the theme's stylesheets to every page of the shop. -->
<layout version="0.1.0">
    <default>
        <reference name="head">
            <action method="addCss"><stylesheet>css/theme.css</stylesheet></action>
            <action method="addItem"><type>skin_css</type><name>css/print.css</name><params>media="print"</params></action>
        </reference>
    </default>
</layout>
"""

THEME_XML = """<?xml version="1.0"?>
<theme>
    <parent>%s/default</parent>
</theme>
"""

PRINT_CSS = """/* Printing: the page without its menus and side columns. */
.nav-container, .col-left, .col-right, .quick-access, .footer-container { display: none; }
.col-main { float: none !important; width: auto !important; }
body { background: #fff; color: #000; }
a:link, a:visited { color: #000; text-decoration: underline; }
"""


def direct_copy_tree(folder, package, platform, bullet_colour, with_app, theme_parent=None):
    if with_app:
        base = os.path.join(folder, "app", "design", "frontend", package, "theme")
        write(os.path.join(base, "layout", "local.xml"), LOCAL_XML)
        if theme_parent:
            write(os.path.join(base, "etc", "theme.xml"), THEME_XML % theme_parent)
    skin = os.path.join(folder, "skin", "frontend", package, "theme")
    write(os.path.join(skin, "css", "print.css"), PRINT_CSS)
    images.bullet(bullet_colour, os.path.join(skin, "images", "bullet.png"))
    write(os.path.join(folder, "README.txt"), README % (platform, package, package))


def demo_folder(folder, shop, colour):
    images.logo(shop["logo_title"], shop["logo_sub"], colour, os.path.join(folder, "logo.png"))
    for region in pages.REGIONS:
        write(os.path.join(folder, region, "index.html"), pages.page(shop, region))
        shutil.copyfile(os.path.join(folder, "logo.png"), os.path.join(folder, region, "logo.png"))
    for kind in {p[0] for p in shop["products"]}:
        images.product(kind, os.path.join(folder, "media", kind + ".png"))


def make_magento(folder):
    shop = shops.LAKESIDE
    versions = [
        ("harbour", "Magento 1.9 - Harbour", "html_demo", "direct_copy",
         "export_profile.xml", "css_content.xml"),
        ("terracotta", "Magento 1.9 - Terracotta", "html_demo", "direct_copy",
         "export_profile.xml", "css_content_terracotta.xml"),
        ("legacy", "Magento 1.6 to 1.8 - Harbour", "html_demo", "direct_copy_legacy",
         "export_profile_legacy.xml", "css_content.xml"),
    ]
    write(os.path.join(folder, "profile_details.xml"),
          profile_details("magento", "Magento Classic", "lakeside", versions))
    write(os.path.join(folder, "css_content.xml"), styles.to_xml(styles.build(palettes.HARBOUR)))
    write(os.path.join(folder, "css_content_terracotta.xml"),
          styles.to_xml(styles.build(palettes.TERRACOTTA)))
    write(os.path.join(folder, "export_profile.xml"), export_profile("rwd", "direct_copy", True))
    write(os.path.join(folder, "export_profile_legacy.xml"),
          export_profile("default", "direct_copy_legacy", True))
    direct_copy_tree(os.path.join(folder, "direct_copy"), "rwd", "Magento 1.9", "#E26A2C",
                     True, theme_parent="rwd")
    direct_copy_tree(os.path.join(folder, "direct_copy_legacy"), "default", "Magento 1.6 to 1.8",
                     "#E26A2C", True)
    demo_folder(os.path.join(folder, "html_demo"), shop, palettes.HARBOUR["header_bg"])
    images.profile_button("Magento", "Lakeside demo shop", palettes.HARBOUR["header_bg"],
                          os.path.join(folder, "logo_profile.png"))


def make_boutique(folder):
    shop = shops.ROSA
    versions = [
        ("linen", "Boutique - Linen", "html_demo", "direct_copy", "export_profile.xml",
         "css_content.xml"),
        ("charcoal", "Boutique - Charcoal", "html_demo", "direct_copy", "export_profile.xml",
         "css_content_charcoal.xml"),
        ("sage", "Boutique - Sage", "html_demo", "direct_copy", "export_profile.xml",
         "css_content_sage.xml"),
    ]
    write(os.path.join(folder, "profile_details.xml"),
          profile_details("boutique", "Boutique", "atelier", versions))
    write(os.path.join(folder, "css_content.xml"), styles.to_xml(styles.build(palettes.LINEN)))
    write(os.path.join(folder, "css_content_charcoal.xml"),
          styles.to_xml(styles.build(palettes.CHARCOAL)))
    write(os.path.join(folder, "css_content_sage.xml"), styles.to_xml(styles.build(palettes.SAGE)))
    write(os.path.join(folder, "export_profile.xml"), export_profile("default", "direct_copy", False))
    direct_copy_tree(os.path.join(folder, "direct_copy"), "default", "Magento 1.9", "#B5654A", False)
    demo_folder(os.path.join(folder, "html_demo"), shop, palettes.LINEN["nav_bg"])
    images.profile_button("Boutique", "Atelier Rosa demo", palettes.LINEN["nav_bg"],
                          os.path.join(folder, "logo_profile.png"))


def make_backgrounds(root):
    for kind in ("patterns", "header", "footer"):
        folder = os.path.join(root, kind)
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                if not name.startswith("."):
                    os.remove(os.path.join(folder, name))
    images.backgrounds(root)
    images.no_image(os.path.join(root, "shared", "no-image-theme-builder.jpg"))


def preview(target):
    """A copy of the profiles with their stylesheets generated."""
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(os.path.join(DATA, "profiles"), os.path.join(target, "profiles"))
    shutil.copytree(os.path.join(DATA, "common"), os.path.join(target, "common"))
    for profile, palette in (("magento", palettes.HARBOUR), ("boutique", palettes.LINEN)):
        write(os.path.join(target, "profiles", profile, "css_content.css"),
              styles.to_css(styles.build(palette)))


def main():
    profiles = os.path.join(DATA, "profiles")
    for name in ("magento", "boutique"):
        shutil.rmtree(os.path.join(profiles, name), ignore_errors=True)
    make_magento(os.path.join(profiles, "magento"))
    make_boutique(os.path.join(profiles, "boutique"))
    make_backgrounds(os.path.join(DATA, "common", "backgrounds"))
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        preview(sys.argv[2])


if __name__ == "__main__":
    main()
