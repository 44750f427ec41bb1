"""The make-believe shops that the demo pages of the two profiles show."""

LAKESIDE = dict(
    name="Lakeside Home &amp; Kitchen",
    plain_name="Lakeside Home & Kitchen",
    logo_title="Lakeside",
    logo_sub="HOME & KITCHEN",
    currency="$",
    nav=["Kitchen", "Tableware", "Teaware", "Textiles", "Storage", "Sale"],
    products=[
        ("mug", "Stoneware Mug", "14.00", None,
         "Hand-glazed stoneware with a generous handle; holds 350 ml and is dishwasher safe."),
        ("teapot", "Cast Iron Teapot", "48.00", "56.00",
         "Keeps tea hot for an hour; enamelled inside, with a removable steel infuser."),
        ("board", "Oak Cutting Board", "32.00", None,
         "Solid European oak, oiled by hand, with a juice groove on one side."),
        ("knife", "Chef's Knife 20 cm", "65.00", None,
         "Forged carbon steel blade with a riveted walnut handle."),
        ("towel", "Striped Tea Towels (2)", "12.50", None,
         "Thick cotton waffle weave in two colours; washable at 60 degrees."),
        ("bowl", "Ceramic Salad Bowl", "27.00", "34.00",
         "A wide, shallow bowl for salads and pasta, 28 cm across."),
        ("glass", "Tumbler Glasses (4)", "19.90", None,
         "Recycled glass tumblers with a faint green tint, 300 ml each."),
        ("pan", "Enamel Frying Pan 24 cm", "44.00", None,
         "Black enamel over cast iron; works on gas, electric and induction."),
    ],
    categories=dict(
        header="Teaware", side="Cookware", menu="Kitchen", product="Knives",
        search="mug", list="Bestsellers",
    ),
    subcategories=["Cookware", "Knives", "Utensils", "Baking", "Small Appliances"],
    welcome="Welcome to Lakeside",
    promo_title="Autumn table, warm kitchen",
    promo_text="Stoneware, cast iron and linen chosen for everyday cooking. Free delivery on orders over $60.",
    about=[
        "Lakeside began in 2009 as a market stall selling enamel pans and tea towels "
        "by the lake. Today we ship kitchenware to customers all over the country, "
        "and we still test every item in our own kitchen before it goes on sale.",
        "We work with small potteries and foundries and pay them fairly; most of what "
        "we sell is made to last for decades and can be repaired.",
    ],
    promise=["Free delivery on orders over $60", "Returns within 30 days",
             "Two-year guarantee on cookware", "Gift wrapping on request"],
    address="12 Harbour Street, Lakeside, 20511 &middot; Mon to Sat 9:00 to 18:00",
    tags=["cast iron", "stoneware", "linen", "oak", "tea", "enamel", "gifts"],
    poll=("What do you cook most often?", ["Pasta", "Soups and stews", "Baking"]),
    phone="+1 555 0142 88",
    featured=3,
)

ROSA = dict(
    name="Atelier Rosa",
    plain_name="Atelier Rosa",
    logo_title="Atelier Rosa",
    logo_sub="BOUTIQUE",
    currency="&euro;",
    nav=["New In", "Dresses", "Knitwear", "Accessories", "Shoes", "Sale"],
    products=[
        ("scarf", "Silk Twill Scarf", "45.00", None,
         "Printed silk twill, 90 by 90 cm, with hand-rolled edges."),
        ("dress", "Linen Wrap Dress", "129.00", "159.00",
         "Washed linen with a tie waist and deep pockets; falls just below the knee."),
        ("bag", "Leather Tote Bag", "189.00", None,
         "Vegetable-tanned leather that darkens with use; fits a laptop."),
        ("hat", "Straw Sun Hat", "39.00", None,
         "Woven paper straw with a wide brim and a cotton ribbon."),
        ("glasses", "Tortoise Sunglasses", "59.00", None,
         "Acetate frames with polarised lenses and a case."),
        ("sweater", "Merino Crew Sweater", "89.00", "110.00",
         "Fine-gauge merino wool, soft enough to wear next to the skin."),
    ],
    categories=dict(
        header="Accessories", side="Knitwear", menu="Dresses", product="Scarves",
        search="linen", list="Bestsellers",
    ),
    subcategories=["Day Dresses", "Evening", "Shirts", "Skirts", "Trousers"],
    welcome="Welcome to Atelier Rosa",
    promo_title="The linen edit",
    promo_text="Light, breathable pieces cut in our own studio. Free alterations on every dress.",
    about=[
        "Atelier Rosa is a small studio and shop run by two sisters who learned "
        "tailoring from their grandmother. We design every piece ourselves and "
        "make it in small runs, so nothing is ever wasted.",
        "Our fabrics come from mills we have visited: linen from Flanders, wool "
        "from Biella and silk printed in Como.",
    ],
    promise=["Free alterations on dresses", "Returns within 30 days",
             "Made in small runs", "Gift cards by post or e-mail"],
    address="4 Rue des Lilas, 75011 &middot; Tue to Sat 10:00 to 19:00",
    tags=["linen", "silk", "merino", "summer", "gifts", "leather"],
    poll=("Which colour should we make next?", ["Sage green", "Terracotta", "Navy"]),
    phone="+33 1 55 01 42 88",
    featured=0,
)
