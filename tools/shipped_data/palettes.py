"""Colour and font choices of the shipped theme versions.

Every font family is one of the stacks the font combo boxes offer, and every
size one of their entries, so the controls find the shipped values again.
"""

HARBOUR = dict(
    page_bg="#E6ECF1", paper="#FFFFFF", text="#2B3440", muted="#6B7785",
    border="#D5DDE5", soft="#F5F8FA",
    header_bg="#1F4E79", header_border="#163A5C", header_text="#FFFFFF",
    header_link_hover="#F3C969",
    nav_outer="#2C6496", nav_bg="#2C6496", nav_text="#FFFFFF", nav_hover="#F3C969",
    accent="#E26A2C", accent_dark="#C4551C", accent_text="#FFFFFF",
    link="#1F6FB2", link_hover="#E26A2C",
    heading="#1F4E79", heading_font="Georgia, serif",
    body_font="Arial, Helvetica, sans-serif", body_size="14px",
    side_title_bg="#1F4E79", side_title_text="#FFFFFF", side_content_bg="#F5F8FA",
    footer_bg="#DDE5EC", footer_border="#C5D1DC", footer_text="#3D4A57", footer_link="#1F4E79",
    price="#1F4E79", special="#C0392B",
    input_bg="#FFFFFF", input_text="#2B3440", input_border="#B6C2CE",
)

TERRACOTTA = dict(
    page_bg="#F1EAE3", paper="#FFFDFB", text="#3A2E28", muted="#7D6D64",
    border="#E3D5CA", soft="#FAF4EF",
    header_bg="#8C3B22", header_border="#6E2E1A", header_text="#FFF6EE",
    header_link_hover="#F2C49B",
    nav_outer="#A84B2C", nav_bg="#A84B2C", nav_text="#FFF6EE", nav_hover="#F2C49B",
    accent="#2F7D6D", accent_dark="#24645A", accent_text="#FFFFFF",
    link="#A84B2C", link_hover="#2F7D6D",
    heading="#6E2E1A", heading_font="'Palatino Linotype', 'Book Antiqua', Palatino, serif",
    body_font="Verdana, Geneva, sans-serif", body_size="12px",
    side_title_bg="#A84B2C", side_title_text="#FFF6EE", side_content_bg="#FAF4EF",
    footer_bg="#E9DCD1", footer_border="#DCC9BA", footer_text="#4E3F37", footer_link="#8C3B22",
    price="#8C3B22", special="#2F7D6D",
    input_bg="#FFFFFF", input_text="#3A2E28", input_border="#CDB8A8",
)

LINEN = dict(
    page_bg="#F6F1EA", paper="#FFFFFF", text="#3B2F2F", muted="#8A7B72",
    border="#E8DFD4", soft="#FBF8F4",
    header_bg="#FBF8F4", header_border="#E8DFD4", header_text="#3B2F2F",
    header_link_hover="#B5654A",
    nav_outer="#3B2F2F", nav_bg="#3B2F2F", nav_text="#FBF8F4", nav_hover="#E8B9A6",
    accent="#B5654A", accent_dark="#97503A", accent_text="#FFFFFF",
    link="#97503A", link_hover="#3B2F2F",
    heading="#3B2F2F", heading_font="'Times New Roman', Times, serif",
    body_font="'Trebuchet MS', Helvetica, sans-serif", body_size="14px",
    side_title_bg="#EFE6DB", side_title_text="#3B2F2F", side_content_bg="#FFFFFF",
    footer_bg="#EFE6DB", footer_border="#E0D4C6", footer_text="#5A4B45", footer_link="#97503A",
    price="#3B2F2F", special="#B5654A",
    input_bg="#FFFFFF", input_text="#3B2F2F", input_border="#D8CBBE",
)

CHARCOAL = dict(
    page_bg="#2B2B2E", paper="#36363A", text="#E6E6E6", muted="#A5A5AA",
    border="#4A4A50", soft="#3E3E43",
    header_bg="#1E1E20", header_border="#111113", header_text="#F0E6D2",
    header_link_hover="#D4A24C",
    nav_outer="#111113", nav_bg="#111113", nav_text="#F0E6D2", nav_hover="#D4A24C",
    accent="#D4A24C", accent_dark="#B8872F", accent_text="#1E1E20",
    link="#D4A24C", link_hover="#F0E6D2",
    heading="#F0E6D2", heading_font="Georgia, serif",
    body_font="Verdana, Geneva, sans-serif", body_size="12px",
    side_title_bg="#1E1E20", side_title_text="#F0E6D2", side_content_bg="#3E3E43",
    footer_bg="#1E1E20", footer_border="#111113", footer_text="#CFCFCF", footer_link="#D4A24C",
    price="#F0E6D2", special="#D4A24C",
    input_bg="#2B2B2E", input_text="#E6E6E6", input_border="#5A5A60",
)

SAGE = dict(
    page_bg="#EEF2EC", paper="#FFFFFF", text="#2F3A2F", muted="#72806F",
    border="#D7E0D3", soft="#F6F8F4",
    header_bg="#51684F", header_border="#3E5340", header_text="#FFFFFF",
    header_link_hover="#F2D9A8",
    nav_outer="#3E5340", nav_bg="#3E5340", nav_text="#FFFFFF", nav_hover="#F2D9A8",
    accent="#C97B4A", accent_dark="#A9623A", accent_text="#FFFFFF",
    link="#51684F", link_hover="#C97B4A",
    heading="#3E5340", heading_font="Georgia, serif",
    body_font="Tahoma, Geneva, sans-serif", body_size="14px",
    side_title_bg="#DCE5D8", side_title_text="#2F3A2F", side_content_bg="#FFFFFF",
    footer_bg="#DCE5D8", footer_border="#C8D4C3", footer_text="#3E4A3D", footer_link="#3E5340",
    price="#3E5340", special="#C97B4A",
    input_bg="#FFFFFF", input_text="#2F3A2F", input_border="#BCC8B7",
)
