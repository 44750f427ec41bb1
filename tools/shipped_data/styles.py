"""The working style document of a shipped theme version.

The document is the XML form of the theme's stylesheet: root "css", groups
"tag", "class" and "ids", one element per selector, "css_entry" children
holding one element per property. The editor changes properties in place and
never adds any, so every property that a ribbon control writes is present
here, empty when the theme leaves it unset.

Region settings are bound to their configuration keys (variable_name and
variable_value) so that they travel with undo snapshots and theme documents.
A key bound by several properties carries the same value in all of them,
since the generation keeps the value of the last one.
"""

from xml.sax.saxutils import escape, quoteattr

# Text selectors of the regions other than the whole page, and the prefix of
# their configuration keys.
REGION_TEXT = [
    ("header", "div.header-container .header"),
    ("footer", "div.footer-container .footer"),
    ("side", ".block"),
    ("menu", ".nav-container"),
    ("breadcrumbs", "div.main .breadcrumbs"),
    ("col-left", "div.col-left"),
    ("col-main", "div.col-main"),
    ("col-right", "div.col-right"),
]

LINK_STATES = ["link", "visited", "hover"]


class Prop:
    def __init__(self, name, text, key=None, value=None):
        self.name = name
        self.text = text
        self.key = key
        self.value = text if (key and value is None) else value


def same(name, text, key=None):
    return Prop(name, text, key)


def px(name, number, key=None):
    """A length written as the number and "px"; its key holds the number."""
    number = str(number)
    text = number + "px" if number else ""
    return Prop(name, text, key, number if key else None)


def image(name, key=None, path="none"):
    text = "none" if path in ("", "none") else "url(../.." + path + ")"
    return Prop(name, text, key, path if key else None)


class Rule:
    def __init__(self, name, pred="", pseudo="", alt=""):
        self.name = name
        self.pred = pred
        self.pseudo = pseudo
        self.alt = alt
        self.entries = []

    def entry(self, *props):
        self.entries.append([p if isinstance(p, Prop) else Prop(*p) for p in props])
        return self

    def path(self, prefix):
        text = (self.pred + " " if self.pred else "") + prefix + self.name
        return text + (":" + self.pseudo if self.pseudo else "")


PREFIX = {"tag": "", "class": ".", "ids": "#"}


def text_props(key, p_family="", p_size="", p_align="", color="",
               italic="", weight="", underline=""):
    """The properties the "Text Format" tools write on a text selector."""
    return [
        same("font-family", p_family, key + "_font-family"),
        same("font-size", p_size, key + "_font-size"),
        same("text-align", p_align, key + "_align"),
        same("font-style", italic, key + "_font_italic"),
        same("font-weight", weight, key + "_font_weight"),
        same("text-decoration", underline, key + "_font_underline"),
        same("color", color),
    ]


def box_props(key, border_width, border_color, background, radius, repeat="no-repeat",
              position="left top", bind_tiles=False, shadow="none"):
    """The properties the region box writer sets, in the order the cascade
    needs them, bound to the region's keys."""
    tile_key = (lambda suffix: key + suffix) if bind_tiles else (lambda suffix: None)
    return [
        same("border-style", "solid"),
        px("border-width", border_width, key + "_border_width"),
        same("border-color", border_color, key + "_border_color"),
        same("background-color", background, key + "_background_color"),
        px("border-radius", radius, key + "_border_radius"),
        same("box-shadow", shadow, key + "_box_shadow"),
        same("background-repeat", repeat, tile_key("_background_repeat")),
        same("background-position", position, tile_key("_background_position")),
        image("background-image", key + "_background_image"),
    ]


def link_props(key, state, color="", decoration="", style="", weight=""):
    return [
        same("color", color, "%s_%s_color" % (key, state)),
        same("text-decoration", decoration, "%s_%s_text_decoration" % (key, state)),
        same("font-style", style, "%s_%s_font_style" % (key, state)),
        same("font-weight", weight, "%s_%s_font_weight" % (key, state)),
    ]


def form_field_props(field, p):
    key = "common_" + field
    return [
        same("color", p["input_text"], key + "_color"),
        same("border-color", p["input_border"], key + "_border_color"),
        same("background", p["input_bg"], key + "_background"),
        px("border-width", 1, key + "_border_width"),
        px("border-radius", 0, key + "_border_radius"),
        same("text-decoration", "", key + "_text_decoration"),
        same("font-style", "", key + "_font_style"),
        same("font-weight", "", key + "_font_weight"),
        same("font-family", "", key + "_font_family"),
        px("font-size", "", key + "_font_size"),
    ]


def build(p):
    """Returns the groups of the document as (group name, rules)."""
    tag, cls, ids = [], [], []

    # ---- Whole page ----
    tag.append(Rule("html", alt="*, *:before, *:after").entry(("box-sizing", "border-box")))
    common_text = dict(p_family=p["body_font"], p_size=p["body_size"], p_align="left")
    tag.append(Rule("body").entry(
        same("background", p["page_bg"]),
        image("background-image", "common_background_image"),
        same("background-repeat", "repeat", "common_background_repeat"),
        same("background-position", "left top", "common_background_position"),
        *text_props("common", color=p["text"], **common_text),
    ).entry(("margin", "0"), ("padding", "0"), ("line-height", "1.5")))
    for n, size in zip(range(1, 7), ["28px", "20px", "16px", "14px", "12px", "10px"]):
        rule = Rule("h%d" % n).entry(
            same("color", p["heading"]),
            same("font-family", p["heading_font"] if n <= 3 else ""),
            same("font-size", size),
            same("text-decoration", ""),
            same("font-style", ""),
            same("font-weight", ""),
        ).entry(("margin", "0 0 10px"), ("line-height", "1.25"))
        if n >= 5:
            rule.entries[-1].append(Prop("text-transform", "uppercase"))
            rule.entries[-1].append(Prop("letter-spacing", "1px"))
        tag.append(rule)
    # Form controls take the page's face unless the editor sets one. This
    # sits in a rule of its own, before the field rules: an edit changes
    # every occurrence of its property in a rule, so an edited rule holds
    # each of its edited properties once.
    tag.append(Rule("button", alt="input, select, textarea").entry(
        ("font-family", "inherit"), ("font-size", "inherit")))
    for field in ("input", "select", "textarea"):
        tag.append(Rule(field).entry(
            ("border-style", "solid"), ("padding", "5px 8px"), ("vertical-align", "middle"),
        ).entry(*form_field_props(field, p)))
    tag.append(Rule("a", pseudo="link").entry(
        *link_props("common", "link", p["link"], "none")))
    tag.append(Rule("a", pseudo="visited").entry(
        *link_props("common", "visited", p["link"], "none")))
    tag.append(Rule("a", pseudo="hover", alt="a:focus").entry(
        *link_props("common", "hover", p["link_hover"], "underline")))
    tag.append(Rule("ul").entry(("margin", "0"), ("padding", "0"), ("list-style", "none")))
    tag.append(Rule("img").entry(("border", "0"), ("vertical-align", "middle")))
    tag.append(Rule("address").entry(("font-style", "normal")))
    tag.append(Rule("p").entry(("margin", "0 0 10px")))
    tag.append(Rule("table").entry(("border-collapse", "collapse"), ("width", "100%")))

    # ---- Column text and the links of every region ----
    for key in ("col-left", "col-main", "col-right"):
        tag.append(Rule("div." + key).entry(*text_props(key)))
    link_colours = {
        "header": (p["header_text"], p["header_text"], p["header_link_hover"]),
        "footer": (p["footer_link"], p["footer_link"], p["link_hover"]),
        "menu": (p["nav_text"], p["nav_text"], p["nav_hover"]),
    }
    for key, selector in REGION_TEXT:
        colours = link_colours.get(key, ("", "", ""))
        for state, colour in zip(LINK_STATES, colours):
            tag.append(Rule("a", pred=selector, pseudo=state).entry(
                *link_props(key, state, colour)))
    tag.append(Rule("li", pred="#nav").entry(("float", "left")))
    tag.append(Rule("a", pred="#nav").entry(
        ("display", "block"), ("padding", "10px 16px"), ("text-transform", "uppercase"),
        ("letter-spacing", "1px")))
    tag.append(Rule("li", pred=".header .links").entry(
        ("display", "inline-block"), ("margin-left", "14px")))
    tag.append(Rule("li", pred=".breadcrumbs").entry(("display", "inline")))
    tag.append(Rule("span", pred=".breadcrumbs li").entry(("padding", "0 6px"), ("color", p["muted"])))
    tag.append(Rule("li", pred=".block-content").entry(
        ("padding", "4px 0"), ("border-bottom", "1px dotted " + p["border"])))
    tag.append(Rule("h5", pred=".block-content").entry(("margin", "10px 0 4px")))
    tag.append(Rule("li", pred=".footer").entry(("padding", "2px 0")))
    tag.append(Rule("li", pred=".add-to-links").entry(
        ("display", "inline"), ("margin-right", "8px"), ("font-size", "11px")))
    tag.append(Rule("img", pred=".product-image").entry(("display", "block"), ("width", "100%")))
    tag.append(Rule("th", pred=".data-table").entry(
        ("text-align", "left"), ("padding", "8px"), ("background-color", p["soft"]),
        ("border-bottom", "1px solid " + p["border"])))
    tag.append(Rule("td", pred=".data-table").entry(
        ("padding", "8px"), ("border-bottom", "1px solid " + p["border"]),
        ("vertical-align", "middle")))
    tag.append(Rule("input", pred=".data-table").entry(("width", "52px")))
    tag.append(Rule("label", pred=".form-list").entry(
        ("display", "block"), ("margin-bottom", "3px"), ("font-weight", "bold")))
    tag.append(Rule("li", pred=".form-list").entry(("margin-bottom", "10px")))
    tag.append(Rule("input", pred=".form-list").entry(("width", "100%")))
    tag.append(Rule("textarea", pred=".form-list").entry(("width", "100%"), ("height", "90px")))

    # ---- Page frame and widths ----
    cls.append(Rule("page", pred="div.wrapper").entry(
        px("width", 1000, "page_width"),
        px("margin-top", 0),
    ).entry(("margin-left", "auto"), ("margin-right", "auto"), ("margin-bottom", "20px"),
            ("background-color", p["paper"]), ("box-shadow", "0 0 12px rgba(0,0,0,0.12)")))
    cls.append(Rule("col-main", pred="div.wrapper").entry(px("width", 757)))
    cls.append(Rule("col-wrapper", pred="div.wrapper .col3-layout").entry(px("width", 759)))
    cls.append(Rule("col-main", pred="div.wrapper .col3-layout").entry(px("width", 515)))

    # ---- Header ----
    cls.append(Rule("header", pred="div.header-container").entry(
        *box_props("header", 0, p["header_border"], p["header_bg"], 0,
                   repeat="repeat-x", bind_tiles=True),
        px("height", 120, "header_height"),
        *text_props("header", color=p["header_text"]),
    ).entry(("position", "relative"), ("overflow", "hidden")))
    cls.append(Rule("logo", pred="div.header").entry(
        px("padding-top", 30), px("padding-left", 20),
    ).entry(("float", "left"), ("display", "block")))
    cls.append(Rule("quick-access", pred=".header").entry(
        ("float", "right"), ("padding", "16px 20px 0 0"), ("text-align", "right")))
    cls.append(Rule("welcome-msg", pred=".header").entry(("margin", "0 0 6px"), ("font-size", "12px")))
    cls.append(Rule("form-search", pred=".header").entry(("margin-top", "12px")))
    cls.append(Rule("input-text", pred=".form-search").entry(("width", "220px")))

    # ---- Menu ----
    cls.append(Rule("nav-container").entry(
        same("background-color", p["nav_outer"]),
        *text_props("menu", p_size="14px", weight="bold", color=p["nav_text"]),
    ))

    # ---- Breadcrumb ----
    cls.append(Rule("breadcrumbs").entry(
        *box_props("breadcrumbs", 1, p["border"], p["soft"], 3),
    ).entry(("padding", "8px 12px"), ("margin", "0 10px 15px")))
    cls.append(Rule("breadcrumbs", pred="div.main").entry(
        *text_props("breadcrumbs", p_size="12px", color=p["muted"])))

    # ---- Columns ----
    cls.append(Rule("main").entry(("padding", "15px 0 20px")))
    cls.append(Rule("clearer").entry(("clear", "both")))
    cls.append(Rule("col-wrapper", pred=".col3-layout").entry(("float", "left")))
    cls.append(Rule("col-left").entry(
        *box_props("col-left", 0, p["border"], "transparent", 0),
    ).entry(("float", "left"), ("width", "218px"), ("margin-left", "10px")))
    cls.append(Rule("col-main").entry(
        *box_props("col-main", 0, p["border"], "transparent", 0),
    ).entry(("padding", "0 5px")))
    cls.append(Rule("col-main", pred=".col2-left-layout").entry(
        ("float", "right"), ("margin-right", "10px")))
    cls.append(Rule("col-main", pred=".col2-right-layout").entry(
        ("float", "left"), ("margin-left", "10px")))
    cls.append(Rule("col-main", pred=".col3-layout").entry(("float", "right")))
    cls.append(Rule("col-right").entry(
        *box_props("col-right", 0, p["border"], "transparent", 0),
    ).entry(("float", "right"), ("width", "218px"), ("margin-right", "10px")))
    for key, side in (("col-left", "left"), ("col-main", None), ("col-right", "right")):
        props = []
        if side:
            props = [px("padding-top", 0), px("padding-" + side, 0)]
        cls.append(Rule("container-box", pred="div." + key).entry(
            *props, image("background-image")))
        cls.append(Rule("box-closure", pred="div." + key).entry(
            image("background-image")).entry(("height", "4px")))
    common_col = dict(common_text)
    for layout in ("col2-right-layout", "col2-left-layout"):
        cls.append(Rule("col-main", pred="div." + layout).entry(
            *text_props("common", **common_col)))

    # ---- Side boxes ----
    cls.append(Rule("block").entry(
        same("border-style", "solid"),
        px("border-width", 0),
        same("border-color", "#ddd"),
        same("background-color", "transparent"),
        px("border-radius", 4, "side_border_radius"),
        same("box-shadow", "none", "side_box_shadow"),
        same("background-repeat", "no-repeat"),
        same("background-position", "left top"),
        image("background-image"),
        *text_props("side"),
    ).entry(("margin-bottom", "18px")))
    cls.append(Rule("block-title", pred="div.block").entry(
        same("border-style", "solid"),
        px("border-width", 1, "side_border_width"),
        same("border-bottom", "0"),
        same("border-color", p["border"], "side_border_color"),
        same("background-color", p["side_title_bg"], "side_header_background_color"),
        Prop("border-radius", "4px 4px 0 0px", "side_border_radius", "4"),
        same("box-shadow", "none"),
        same("background-repeat", "no-repeat"),
        same("background-position", "left top"),
        image("background-image", "side_header_background_image"),
    ).entry(("padding", "7px 10px"), ("color", p["side_title_text"]),
            ("text-transform", "uppercase"), ("letter-spacing", "1px")))
    cls.append(Rule("block-content", pred="div.block").entry(
        same("border-style", "solid"),
        px("border-width", 1, "side_border_width"),
        same("border-top", "0"),
        same("border-color", p["border"], "side_border_color"),
        same("background-color", p["side_content_bg"], "side_content_background_color"),
        Prop("border-radius", "0 0 4px 4px", "side_border_radius", "4"),
        same("box-shadow", "none"),
        same("background-repeat", "no-repeat"),
        same("background-position", "left top"),
        image("background-image", "side_content_background_image"),
    ).entry(("padding", "10px")))
    cls.append(Rule("actions", pred=".block").entry(("margin-top", "8px")))
    cls.append(Rule("mini-products-list", pred=".block").entry(("margin-bottom", "6px")))

    # ---- Buttons ----
    cls.append(Rule("button", pred="div").entry(
        ("border-style", "solid"), ("padding", "0 14px"), ("cursor", "pointer"),
        ("vertical-align", "middle"),
    ).entry(
        same("color", p["accent_text"], "common_button_color"),
        same("border-color", p["accent_dark"], "common_button_border_color"),
        same("background", p["accent"], "common_button_background"),
        px("border-width", 1, "common_button_border_width"),
        px("border-radius", 3, "common_button_border_radius"),
        px("height", 30, "common_button_height"),
        px("line-height", 28, "common_button_line_height"),
        same("text-decoration", "", "common_button_text_decoration"),
        same("font-style", "", "common_button_font_style"),
        same("font-weight", "bold", "common_button_font_weight"),
        same("box-shadow", "none", "common_button_shadow"),
        same("font-family", "", "common_button_font_family"),
        px("font-size", 12, "common_button_font_size"),
    ))

    # ---- Shop content ----
    cls.append(Rule("page-title").entry(
        ("border-bottom", "1px solid " + p["border"]), ("margin-bottom", "15px")))
    cls.append(Rule("promo").entry(
        ("background-color", p["soft"]), ("border", "1px solid " + p["border"]),
        ("padding", "16px 18px"), ("margin-bottom", "18px")))
    cls.append(Rule("toolbar").entry(
        ("overflow", "hidden"), ("padding", "6px 10px"), ("margin-bottom", "15px"),
        ("background-color", p["soft"]), ("border", "1px solid " + p["border"])))
    cls.append(Rule("amount", pred=".toolbar").entry(("float", "left"), ("margin", "5px 0 0")))
    cls.append(Rule("sorter", pred=".toolbar").entry(("float", "right")))
    cls.append(Rule("products-grid").entry(("overflow", "hidden"), ("margin-bottom", "10px")))
    cls.append(Rule("item", pred=".products-grid").entry(
        ("display", "inline-block"), ("vertical-align", "top"), ("width", "150px"),
        ("margin", "0 12px 18px 0")))
    cls.append(Rule("products-list").entry(
        ("margin", "0 0 10px"), ("padding", "0"), ("list-style", "none")))
    cls.append(Rule("item", pred=".products-list").entry(
        ("overflow", "hidden"), ("padding", "12px 0"), ("border-bottom", "1px solid " + p["border"])))
    cls.append(Rule("product-image", pred=".products-list").entry(
        ("float", "left"), ("width", "110px"), ("margin-right", "14px")))
    cls.append(Rule("product-name").entry(("margin", "8px 0 4px")))
    cls.append(Rule("price", pred=".price-box").entry(
        ("color", p["price"]), ("font-weight", "bold"), ("font-size", "15px")))
    cls.append(Rule("price", pred=".old-price").entry(
        ("color", p["muted"]), ("text-decoration", "line-through"), ("font-weight", "normal"),
        ("font-size", "12px")))
    cls.append(Rule("price", pred=".special-price").entry(("color", p["special"])))
    cls.append(Rule("old-price").entry(("margin-right", "6px")))
    cls.append(Rule("actions", pred=".products-grid").entry(("margin-top", "6px")))
    cls.append(Rule("product-view").entry(("overflow", "hidden"), ("margin-bottom", "15px")))
    cls.append(Rule("product-img-box", pred=".product-view").entry(
        ("float", "left"), ("width", "260px"), ("margin-right", "20px")))
    cls.append(Rule("product-shop", pred=".product-view").entry(("overflow", "hidden")))
    cls.append(Rule("add-to-cart", pred=".product-view").entry(("margin", "14px 0")))
    cls.append(Rule("availability").entry(("color", p["accent_dark"]), ("font-weight", "bold")))
    cls.append(Rule("std").entry(("margin-bottom", "14px")))
    cls.append(Rule("data-table").entry(("margin-bottom", "15px")))
    cls.append(Rule("totals").entry(
        ("float", "right"), ("width", "260px"), ("padding", "10px 12px"),
        ("background-color", p["soft"]), ("border", "1px solid " + p["border"]),
        ("text-align", "right")))
    cls.append(Rule("grand-total", pred=".totals").entry(("font-size", "16px"), ("font-weight", "bold")))
    cls.append(Rule("form-list").entry(("margin-bottom", "10px")))
    cls.append(Rule("fieldset").entry(
        ("border", "1px solid " + p["border"]), ("padding", "14px"), ("margin-bottom", "15px")))
    cls.append(Rule("note").entry(("color", p["muted"]), ("font-size", "11px")))

    # ---- Footer ----
    cls.append(Rule("footer", pred="div.footer-container").entry(
        ("overflow", "hidden"), ("padding", "18px 20px"),
    ).entry(
        *box_props("footer", 0, p["footer_border"], p["footer_bg"], 0,
                   repeat="repeat", bind_tiles=True),
        px("height", 200, "footer_height"),
        *text_props("footer", p_size="12px", color=p["footer_text"]),
    ))
    cls.append(Rule("footer-col", pred=".footer").entry(
        ("float", "left"), ("width", "23%"), ("margin-right", "2%")))
    cls.append(Rule("copyright", pred=".footer").entry(
        ("clear", "both"), ("display", "block"), ("padding-top", "10px")))

    # ---- Menu bar ----
    ids.append(Rule("nav", pred="div.nav-container").entry(
        *box_props("menu", 0, p["nav_bg"], p["nav_bg"], 0,
                   repeat="repeat-x", bind_tiles=True),
    ))
    ids.append(Rule("nav").entry(
        same("background-color", "transparent"),
    ).entry(("margin", "0"), ("padding", "0 10px"), ("overflow", "hidden")))

    return [("tag", tag), ("class", cls), ("ids", ids)]


def _attr(value):
    return quoteattr(value)


def to_xml(groups):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<css>"]
    for group, rules in groups:
        out.append("  <%s>" % group)
        for rule in rules:
            attrs = ""
            if rule.pred:
                attrs += " predecessors=" + _attr(rule.pred)
            if rule.pseudo:
                attrs += " pseudo=" + _attr(rule.pseudo)
            if rule.alt:
                attrs += " alternative=" + _attr(rule.alt)
            out.append("    <%s%s>" % (rule.name, attrs))
            for entry in rule.entries:
                out.append("      <css_entry>")
                for prop in entry:
                    attrs = ""
                    if prop.key:
                        attrs = " variable_name=%s variable_value=%s" % (
                            _attr(prop.key), _attr(prop.value))
                    if prop.text:
                        out.append("        <%s%s>%s</%s>" % (
                            prop.name, attrs, escape(prop.text), prop.name))
                    else:
                        out.append("        <%s%s/>" % (prop.name, attrs))
                out.append("      </css_entry>")
            out.append("    </%s>" % rule.name)
        out.append("  </%s>" % group)
    out.append("</css>")
    return "\n".join(out) + "\n"


CLOSING_BLOCK = (" @media screen and (-webkit-min-device-pixel-ratio:0) {    /* CSS Statements "
                 "that only apply on webkit-based browsers (Chrome, Safari, etc.) */    "
                 "select { border-style: solid none solid solid; }}")


def to_css(groups):
    """The one-line stylesheet the editor generates from the document; used
    here only to look at the demo pages while authoring them."""
    line = ""
    closing = False
    for group, rules in groups:
        for rule in rules:
            line += rule.path(PREFIX[group])
            if rule.alt:
                line += ", " + rule.alt
            line += " {"
            for entry in rule.entries:
                for prop in entry:
                    if rule.name == "select" and prop.name == "border-radius" and \
                            prop.text not in ("", "0px", "none"):
                        closing = True
                    if prop.text:
                        line += prop.name + ":" + prop.text + "; "
            line += " }"
    if closing:
        line += CLOSING_BLOCK
    return line + "\n"
