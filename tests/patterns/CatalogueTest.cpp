// placeholder while the player tests settle
