"""The demo pages of a profile: one shop page per ribbon page.

Every page carries the whole shop frame (header, menu, breadcrumb, columns,
side boxes, footer, form fields and buttons, headings one to six), so that
whatever region is styled, the change shows on the page the preview loads.
Each page links the generated stylesheet of its profile and defines the help
overlay functions showHelp(lang) and hideHelp() that the editor runs after
every load.
"""

REGIONS = ["common", "header", "footer", "side", "menu", "breadcrumbs",
           "col-left", "col-main", "col-right"]

# Main container layout of each page.
LAYOUT = {
    "common": "col2-right-layout",
    "header": "col3-layout",
    "footer": "col2-left-layout",
    "side": "col3-layout",
    "menu": "col2-left-layout",
    "breadcrumbs": "col2-right-layout",
    "col-left": "col2-left-layout",
    "col-main": "col3-layout",
    "col-right": "col2-right-layout",
}

# The element the help overlay outlines, and its texts.
HELP = {
    "common": (".page", "Common Pages", "Pages communes",
               "This page styles the whole shop: the page background (colour, image, tiling "
               "and position), the page width and top margin, the base font, the headings, "
               "the links, and the form fields and buttons.",
               "Cette page règle l’ensemble de la boutique : l’arrière-plan de la page (couleur, "
               "image, répétition et position), la largeur de la page et sa marge haute, la police "
               "de base, les titres, les liens, ainsi que les champs de formulaire et les boutons."),
    "header": (".header", "Header", "En-tête",
               "This page styles the header: its background colour and image, border, corners "
               "and shadow, its height, and the logo with its offsets.",
               "Cette page règle l’en-tête : couleur et image de fond, bordure, coins et ombre, "
               "hauteur, ainsi que le logo et son décalage."),
    "footer": (".footer", "Footer", "Pied de page",
               "This page styles the footer: its background colour and image, border, corners "
               "and shadow, its height, its text and its links.",
               "Cette page règle le pied de page : couleur et image de fond, bordure, coins et "
               "ombre, hauteur, texte et liens."),
    "side": (".block", "Side boxes", "Blocs latéraux",
             "This page styles the boxes of the side columns: the colours of their titles and "
             "contents, their border, corners and shadow, and their text.",
             "Cette page règle les blocs des colonnes latérales : couleurs des titres et des "
             "contenus, bordure, coins, ombre et texte."),
    "menu": ("#nav", "Menu Area", "Menu",
             "This page styles the menu bar: its background, border, corners and shadow, and "
             "the font of its entries.",
             "Cette page règle la barre de menu : fond, bordure, coins, ombre et police des "
             "entrées."),
    "breadcrumbs": (".breadcrumbs", "Breadcrumb", "Fil d’Ariane",
                    "This page styles the breadcrumb trail above the columns: its background, "
                    "border, corners, shadow and text.",
                    "Cette page règle le fil d’Ariane au-dessus des colonnes : fond, bordure, "
                    "coins, ombre et texte."),
    "col-left": (".col-left", "Left Column", "Colonne de gauche",
                 "This page styles the left column: its background, border, corners, shadow "
                 "and text.",
                 "Cette page règle la colonne de gauche : fond, bordure, coins, ombre et texte."),
    "col-main": (".col-main", "Main Column", "Colonne principale",
                 "This page styles the main column, where the products are listed: its "
                 "background, border, corners, shadow and text.",
                 "Cette page règle la colonne principale, où les produits sont présentés : fond, "
                 "bordure, coins, ombre et texte."),
    "col-right": (".col-right", "Right Column", "Colonne de droite",
                  "This page styles the right column: its background, border, corners, shadow "
                  "and text.",
                  "Cette page règle la colonne de droite : fond, bordure, coins, ombre et texte."),
}

HELP_STYLE = """<style>
  #demo-help { display: none; position: fixed; top: 14px; right: 14px; z-index: 1000; width: 300px;
    padding: 12px 14px; background: #FFFBE6; border: 1px solid #E8C547; border-radius: 6px;
    box-shadow: 0 3px 12px rgba(0,0,0,0.25); color: #3A3320; font: 13px/1.45 sans-serif;
    text-align: left; }
  #demo-help strong { display: block; margin-bottom: 4px; font-size: 14px; }
  .demo-help-region { outline: 3px dashed #E8A33D; outline-offset: 2px; }
</style>"""


def js_string(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


def help_script(code):
    selector, title_en, title_fr, text_en, text_fr = HELP[code]
    return """<script>
  var demoHelp = {
    region: %s,
    en: [%s, %s],
    fr: [%s, %s]
  };
  function showHelp(lang) {
    var text = String(lang || '').toLowerCase().indexOf('fr') === 0 ? demoHelp.fr : demoHelp.en;
    var box = document.getElementById('demo-help');
    box.getElementsByTagName('strong')[0].textContent = text[0];
    box.getElementsByTagName('span')[0].textContent = text[1];
    box.style.display = 'block';
    var regions = document.querySelectorAll(demoHelp.region);
    for (var i = 0; i < regions.length; i++)
      regions[i].classList.add('demo-help-region');
  }
  function hideHelp() {
    document.getElementById('demo-help').style.display = 'none';
    var regions = document.querySelectorAll('.demo-help-region');
    for (var i = 0; i < regions.length; i++)
      regions[i].classList.remove('demo-help-region');
  }
</script>""" % (js_string(selector), js_string(title_en), js_string(text_en),
                js_string(title_fr), js_string(text_fr))


def price_box(shop, price, old):
    cur = shop["currency"]
    if old:
        return ('<div class="price-box"><span class="old-price"><span class="price">%s%s</span></span>'
                '<span class="special-price"><span class="price">%s%s</span></span></div>'
                % (cur, old, cur, price))
    return '<div class="price-box"><span class="price">%s%s</span></div>' % (cur, price)


def grid(shop, items):
    out = ['<ul class="products-grid">']
    for image, name, price, old, _ in items:
        out.append(
            '  <li class="item">\n'
            '    <a href="#" class="product-image"><img src="../media/%s.png" alt="%s" width="150" height="150"></a>\n'
            '    <h3 class="product-name"><a href="#">%s</a></h3>\n'
            '    %s\n'
            '    <div class="actions">\n'
            '      <button type="button" class="button btn-cart">Add to Cart</button>\n'
            '      <ul class="add-to-links"><li><a href="#">Wishlist</a></li><li><a href="#">Compare</a></li></ul>\n'
            '    </div>\n'
            '  </li>' % (image, name, name, price_box(shop, price, old)))
    out.append("</ul>")
    return "\n".join(out)


def product_list(shop, items):
    out = ['<ol class="products-list">']
    for image, name, price, old, desc in items:
        out.append(
            '  <li class="item">\n'
            '    <a href="#" class="product-image"><img src="../media/%s.png" alt="%s" width="110" height="110"></a>\n'
            '    <h3 class="product-name"><a href="#">%s</a></h3>\n'
            '    %s\n'
            '    <p>%s</p>\n'
            '    <button type="button" class="button btn-cart">Add to Cart</button>\n'
            '  </li>' % (image, name, name, price_box(shop, price, old), desc))
    out.append("</ol>")
    return "\n".join(out)


def toolbar(count):
    return ('<div class="toolbar">\n'
            '  <p class="amount">%d Item(s)</p>\n'
            '  <div class="sorter"><label>Sort By</label>\n'
            '    <select><option>Position</option><option>Name</option><option>Price</option></select>\n'
            '  </div>\n'
            '</div>' % count)


def block(css, title, content):
    return ('<div class="block %s">\n'
            '  <div class="block-title"><strong><span>%s</span></strong></div>\n'
            '  <div class="block-content">\n%s\n  </div>\n'
            '</div>' % (css, title, content))


def blocks(shop, names):
    cur = shop["currency"]
    items = shop["products"]
    made = {
        "cart": lambda: block("block-cart", "My Cart",
            '    <p>You have <a href="#">2 items</a> in your cart.</p>\n'
            '    <ul class="mini-products-list">\n'
            '      <li><a href="#">%s</a> &times; 1</li>\n'
            '      <li><a href="#">%s</a> &times; 1</li>\n'
            '    </ul>\n'
            '    <p>Cart Subtotal: <span class="price">%s%s</span></p>\n'
            '    <div class="actions"><button type="button" class="button">Checkout</button></div>'
            % (items[0][1], items[4][1], cur, items[0][2])),
        "compare": lambda: block("block-compare", "Compare Products",
            '    <p>You have no items to compare.</p>'),
        "newsletter": lambda: block("block-subscribe", "Newsletter",
            '    <p><label for="newsletter-side">Sign up for our newsletter:</label></p>\n'
            '    <p><input type="text" id="newsletter-side" placeholder="Email address"></p>\n'
            '    <div class="actions"><button type="button" class="button">Subscribe</button></div>'),
        "layered": lambda: block("block-layered-nav", "Shop By",
            '    <h5>Price</h5>\n'
            '    <ul>\n'
            '      <li><a href="#">%s0.00 - %s24.99</a> (3)</li>\n'
            '      <li><a href="#">%s25.00 - %s49.99</a> (4)</li>\n'
            '      <li><a href="#">%s50.00 and above</a> (2)</li>\n'
            '    </ul>\n'
            '    <h5>Colour</h5>\n'
            '    <ul>\n'
            '      <li><a href="#">Natural</a> (5)</li>\n'
            '      <li><a href="#">Charcoal</a> (2)</li>\n'
            '      <li><a href="#">Blue</a> (2)</li>\n'
            '    </ul>' % (cur, cur, cur, cur, cur)),
        "tags": lambda: block("block-tags", "Popular Tags",
            '    <p>' + " ".join('<a href="#">%s</a>' % t for t in shop["tags"]) + '</p>'),
        "poll": lambda: block("block-poll", "Community Poll",
            '    <p><strong>%s</strong></p>\n'
            '    <ul>\n%s\n    </ul>\n'
            '    <div class="actions"><button type="button" class="button">Vote</button></div>'
            % (shop["poll"][0], "\n".join(
                '      <li><label><input type="radio" name="poll"> %s</label></li>' % a
                for a in shop["poll"][1]))),
        "viewed": lambda: block("block-viewed", "Recently Viewed",
            '    <ul>\n%s\n    </ul>' % "\n".join(
                '      <li><a href="#">%s</a></li>' % p[1] for p in items[1:4])),
        "service": lambda: block("block-service", "Customer Service",
            '    <p>Call us on <strong>%s</strong>.</p>\n'
            '    <p>%s</p>\n'
            '    <p><a href="#">Send us a message</a></p>' % (shop["phone"], shop["address"])),
    }
    return "\n".join(made[n]() for n in names)


def column(css, content):
    return ('<div class="%s">\n<div class="container-box">\n%s\n</div>\n'
            '<div class="box-closure"></div>\n</div>' % (css, content))


def crumbs(trail):
    parts = ['<li class="home"><a href="#">Home</a><span>/</span></li>']
    for name in trail[:-1]:
        parts.append('<li><a href="#">%s</a><span>/</span></li>' % name)
    parts.append('<li><strong>%s</strong></li>' % trail[-1])
    return '<div class="breadcrumbs">\n<ul>\n%s\n</ul>\n</div>' % "\n".join(parts)


def main_content(shop, code):
    """Returns (breadcrumb trail, main column, left boxes, right boxes)."""
    items = shop["products"]
    cat = shop["categories"]
    if code == "common":
        return ([shop["welcome"]],
                '<div class="page-title"><h1>%s</h1></div>\n'
                '<div class="promo">\n<h2>%s</h2>\n<p>%s</p>\n'
                '<button type="button" class="button">Shop the collection</button>\n</div>\n'
                '<h2>New Arrivals</h2>\n%s\n'
                '<h2>Ask us anything</h2>\n'
                '<div class="fieldset">\n<ul class="form-list">\n'
                '<li><label for="contact-name">Name</label><input type="text" id="contact-name" value="Jane Doe"></li>\n'
                '<li><label for="contact-topic">Topic</label><select id="contact-topic"><option>An order</option>'
                '<option>A product</option><option>Something else</option></select></li>\n'
                '<li><label for="contact-message">Message</label><textarea id="contact-message" rows="4">'
                'Is the %s available as a gift set?</textarea></li>\n'
                '</ul>\n<button type="button" class="button">Send</button>\n</div>'
                % (shop["welcome"], shop["promo_title"], shop["promo_text"], grid(shop, items[:4]),
                   items[0][1]),
                [], ["cart", "newsletter", "tags"])
    if code == "header":
        return ([cat["header"]],
                '<div class="page-title"><h1>%s</h1></div>\n'
                '<p>Everything for the perfect cup, from the pot to the tray.</p>\n%s\n%s\n'
                '<h2>You may also like</h2>\n<p><a href="#">%s</a> &middot; <a href="#">%s</a></p>'
                % (cat["header"], toolbar(3), grid(shop, items[1:4]), items[4][1], items[5][1]),
                ["layered"], ["cart", "compare"])
    if code == "footer":
        return (["About Us"],
                '<div class="page-title"><h1>About Us</h1></div>\n<div class="std">\n%s\n'
                '<h2>Our promise</h2>\n<ul>\n%s\n</ul>\n'
                '<h3>Visit the shop</h3>\n<p>%s</p>\n</div>'
                % ("\n".join("<p>%s</p>" % t for t in shop["about"]),
                   "\n".join("<li>%s</li>" % t for t in shop["promise"]), shop["address"]),
                ["service", "newsletter"], [])
    if code == "side":
        return ([cat["side"]],
                '<div class="page-title"><h1>%s</h1></div>\n%s\n%s\n'
                '<h2>Good to know</h2>\n<p>Every order is packed by hand and leaves within two working days.</p>'
                % (cat["side"], toolbar(3), grid(shop, items[3:6])),
                ["layered", "compare", "poll"], ["cart", "viewed", "tags"])
    if code == "menu":
        return ([cat["menu"]],
                '<div class="page-title"><h1>%s</h1></div>\n'
                '<h2>Shop by category</h2>\n<p>%s</p>\n%s\n%s'
                % (cat["menu"], " &middot; ".join('<a href="#">%s</a>' % s for s in shop["subcategories"]),
                   toolbar(4), grid(shop, items[2:6])),
                ["layered", "newsletter"], [])
    if code == "breadcrumbs":
        image, name, price, old, desc = items[shop["featured"]]
        return ([cat["menu"], cat["product"], name],
                '<div class="product-view">\n'
                '<div class="product-img-box"><img src="../media/%s.png" alt="%s" width="260" height="260"></div>\n'
                '<div class="product-shop">\n<div class="product-name"><h1>%s</h1></div>\n%s\n'
                '<p class="availability">In stock</p>\n<p>%s</p>\n'
                '<div class="add-to-cart"><label for="qty">Qty:</label> '
                '<input type="text" id="qty" value="1" size="3"> '
                '<button type="button" class="button btn-cart">Add to Cart</button></div>\n'
                '<ul class="add-to-links"><li><a href="#">Add to Wishlist</a></li>'
                '<li><a href="#">Add to Compare</a></li><li><a href="#">Email to a Friend</a></li></ul>\n'
                '</div>\n</div>\n'
                '<h2>Details</h2>\n<div class="std"><p>%s Delivered in a recycled cardboard box.</p></div>\n'
                '<h3>Care</h3>\n<p>Wash by hand and dry at once; see the leaflet in the box.</p>'
                % (image, name, name, price_box(shop, price, old), desc, desc),
                [], ["cart", "viewed"])
    if code == "col-left":
        term = shop["categories"]["search"]
        return (["Search results for '%s'" % term],
                "<div class=\"page-title\"><h1>Search results for '%s'</h1></div>\n%s\n%s\n"
                "<h2>Related searches</h2>\n<p>%s</p>"
                % (term, toolbar(4), grid(shop, items[:4]),
                   " &middot; ".join('<a href="#">%s</a>' % t for t in shop["tags"][:4])),
                ["layered", "compare", "tags"], [])
    if code == "col-main":
        return ([cat["list"]],
                '<div class="page-title"><h1>%s</h1></div>\n'
                '<p>The pieces our customers come back for, season after season.</p>\n%s\n%s\n'
                '<h2>Why they sell</h2>\n<p>Simple shapes, honest materials and fair prices.</p>'
                % (cat["list"], toolbar(3), product_list(shop, items[:3])),
                ["layered"], ["cart", "newsletter"])
    if code == "col-right":
        rows = []
        total = 0.0
        for image, name, price, old, _ in (items[0], items[2], items[4]):
            total += float(price)
            rows.append(
                '<tr><td><img src="../media/%s.png" alt="%s" width="60" height="60"></td>'
                '<td><h3 class="product-name"><a href="#">%s</a></h3></td>'
                '<td><span class="price">%s%s</span></td>'
                '<td><input type="text" value="1" size="3"></td>'
                '<td><span class="price">%s%s</span></td></tr>'
                % (image, name, name, shop["currency"], price, shop["currency"], price))
        return (["Shopping Cart"],
                '<div class="page-title"><h1>Shopping Cart</h1></div>\n'
                '<table class="data-table">\n<thead><tr><th></th><th>Product Name</th><th>Unit Price</th>'
                '<th>Qty</th><th>Subtotal</th></tr></thead>\n<tbody>\n%s\n</tbody>\n</table>\n'
                '<p><button type="button" class="button">Continue Shopping</button> '
                '<button type="button" class="button">Update Shopping Cart</button></p>\n'
                '<div class="totals">\n<p>Subtotal: <span class="price">%s%.2f</span></p>\n'
                '<p class="grand-total">Grand Total: <span class="price">%s%.2f</span></p>\n'
                '<button type="button" class="button">Proceed to Checkout</button>\n</div>\n'
                '<h2>Discount Codes</h2>\n<p>Enter your coupon code if you have one.</p>\n'
                '<p><input type="text" placeholder="Coupon code"> '
                '<button type="button" class="button">Apply Coupon</button></p>\n'
                '<h3>Estimate Shipping and Tax</h3>\n<ul class="form-list">\n'
                '<li><label>Country</label><select><option>United States</option><option>Canada</option>'
                '<option>France</option></select></li>\n'
                '<li><label>Zip/Postal Code</label><input type="text"></li>\n</ul>\n'
                '<button type="button" class="button">Get a Quote</button>'
                % ("\n".join(rows), shop["currency"], total, shop["currency"], total),
                [], ["service", "viewed", "compare"])
    raise ValueError(code)


def header(shop):
    nav = "\n".join('<li class="level0"><a href="#"><span>%s</span></a></li>' % n for n in shop["nav"])
    return ('<div class="header-container">\n<div class="header">\n'
            '<a href="#" title="%s" class="logo"><img src="logo.png" alt="%s" width="200" height="56"></a>\n'
            '<div class="quick-access">\n'
            '<p class="welcome-msg">Welcome, guest! <a href="#">Log In</a></p>\n'
            '<ul class="links"><li><a href="#">My Account</a></li><li><a href="#">My Wishlist</a></li>'
            '<li><a href="#">My Cart (2)</a></li><li><a href="#">Checkout</a></li></ul>\n'
            '<div class="form-search"><input type="text" class="input-text" placeholder="Search entire store here...">\n'
            '<button type="button" class="button">Search</button></div>\n'
            '</div>\n</div>\n</div>\n'
            '<div class="nav-container">\n<ul id="nav">\n%s\n</ul>\n</div>'
            % (shop["name"], shop["name"], nav))


def footer(shop):
    cols = [
        ("Customer Service", ["Contact Us", "Shipping &amp; Returns", "Track Your Order", "FAQ"]),
        ("About Us", ["Our Story", "Careers", "Press", "Store Locator"]),
        ("My Account", ["Sign In", "View Cart", "My Wishlist", "Order History"]),
    ]
    out = ['<div class="footer-container">\n<div class="footer">']
    for title, links in cols:
        out.append('<div class="footer-col">\n<h4>%s</h4>\n<ul>\n%s\n</ul>\n</div>'
                   % (title, "\n".join('<li><a href="#">%s</a></li>' % l for l in links)))
    out.append('<div class="footer-col newsletter">\n<h4>Newsletter</h4>\n'
               '<h5>10% off your first order</h5>\n'
               '<p><input type="text" placeholder="Email address"> '
               '<button type="button" class="button">Subscribe</button></p>\n</div>')
    out.append('<h6 class="copyright">Secure payment &middot; Free returns within 30 days &middot; '
               'Gift wrapping</h6>')
    out.append('<address class="copyright">&copy; 2024 %s. All rights reserved.</address>'
               % shop["name"])
    out.append('</div>\n</div>')
    return "\n".join(out)


def page(shop, code):
    layout = LAYOUT[code]
    trail, main, left, right = main_content(shop, code)
    body_main = column("col-main", main)
    left_col = column("col-left sidebar", blocks(shop, left or ["layered"])) if "left" in layout or \
        layout == "col3-layout" else ""
    right_col = column("col-right sidebar", blocks(shop, right or ["cart"])) if "right" in layout or \
        layout == "col3-layout" else ""
    if layout == "col3-layout":
        columns = ('<div class="col-wrapper">\n%s\n%s\n</div>\n%s' % (body_main, left_col, right_col))
    elif layout == "col2-left-layout":
        columns = "%s\n%s" % (body_main, left_col)
    else:
        columns = "%s\n%s" % (body_main, right_col)
    title = HELP[code][1]
    return """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>%s - %s</title>
<link rel="stylesheet" type="text/css" href="../../css_content.css" media="all">
%s
%s
</head>
<body>
<div class="wrapper">
<div class="page">
%s
<div class="main-container %s">
<div class="main">
%s
%s
<div class="clearer"></div>
</div>
</div>
%s
</div>
</div>
<div id="demo-help"><strong></strong><span></span></div>
</body>
</html>
""" % (shop["name"], title, HELP_STYLE, help_script(code), header(shop), layout, crumbs(trail),
       columns, footer(shop))
