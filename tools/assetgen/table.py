"""The one table that drives the generator: every file in assets/, its size and its look.

Conventions used in the comments
- Scene positions are in the layer's own units. Every screen but the splash squeezes its layer to
  0.8 of the width about x = 512, so a window point wx is layer x = 512 + (wx - 512) / 0.8: the
  window spans layer x -128 .. 1152. Something placed beyond that must be wide enough for a finger
  (or a tool's tip) at the window edge to reach it.
- `sx` is the horizontal scale the picture has on screen (0.8 for a plain sprite in a squeezed layer,
  1.04 for a background stretched by 1.3 in a squeezed layer, 0.96 for the level buttons with scaleX
  1.2). Looks draw in on-screen units, so circles stay round after the squeeze.
- A touch target (what a finger picks, or the tool in the hand must find) is at least 60 x 60 window
  points: 75 px wide in a squeezed layer (75 * 0.8 = 60).
- Backgrounds are 1000 x 768: 1000 * 1.3 * 0.8 = 1040 >= 1024, so they fill the window.
- A drag keeps the held thing at the finger plus the offset the rules give (kitchen: +82 up; laundry:
  +50 up; bedroom makeup +60, bathroom red items +50; broom, sweeper, towel, ironing: at the finger).
"""

SQ = 0.8      # sprite in a squeezed layer
BGX = 1.04    # stretched 1.3 inside a squeezed layer
LVX = 0.96    # level buttons: scaleX 1.2 inside a squeezed layer

PICTURES = []  # (name, w, h, sx, look, params)


def pic(name, w, h, look, sx=SQ, **params):
    PICTURES.append((name, int(w), int(h), sx, look, params))


# ------------------------------------------------------------------ splash (no squeeze)
pic("splash_orvendi_landscape.png", 1024, 768, "rooms.splash", sx=1.0)
pic("play_portrait.png", 200, 200, "ui.button", sx=1.0, colour="22c55e", icon="play")

# ------------------------------------------------------------------ main screen
pic("MainBG.png", 1000, 768, "rooms.main_bg", sx=BGX)
# dirt on the floor by the girl's feet (she stands at layer (145.6, 25))
pic("Dirt_1.png", 150, 70, "ui.floor_dirt", seed=1)
pic("Dirt_2.png", 170, 80, "ui.floor_dirt", seed=2)
# play (758, 198) is the big one; share (915, 159); music (26, 710) and voice (-72, 710) sit at the
# top left: voice is window x 45, so 100 wide (80 on screen) keeps it inside the window
pic("play-button.png", 210, 210, "ui.button", colour="22c55e", icon="play")
pic("Share.png", 110, 110, "ui.button", colour="3b82f6", icon="share")
pic("Sound_ob.png", 100, 100, "ui.button", colour="a855f7", icon="note")
pic("Sound_Off.png", 100, 100, "ui.button", colour="9ca3af", icon="note", off=True)
pic("Vocal_On.png", 100, 100, "ui.button", colour="f97316", icon="voice")
pic("Vocal_Off.png", 100, 100, "ui.button", colour="9ca3af", icon="voice", off=True)
# title at (618..750, 502): 620 wide is 496 on screen, clear of the girl (window x ~220) and the play
# button below it
pic("Title copy.png", 620, 230, "rooms.title")

# ------------------------------------------------------------------ level screen
pic("BG.png", 1000, 768, "rooms.level_bg", sx=BGX)
pic("Home.png", 100, 100, "ui.button", colour="22c55e", icon="home")
# the four cards: centres (window) x 350/424 and 796/806, y 211/212 and 547/548; 380 x 280 at
# scaleX 1.2 is 365 x 280 on screen, so neighbours never overlap and the home button stays free
pic("Bath_View.png", 380, 280, "rooms.level_card", sx=LVX, kind="bath", number=1)
pic("Kitchen.png", 380, 280, "rooms.level_card", sx=LVX, kind="kitchen", number=2)
pic("Laoundry.png", 380, 280, "rooms.level_card", sx=LVX, kind="laundry", number=3)
pic("Rooom.png", 380, 280, "rooms.level_card", sx=LVX, kind="room", number=4)

# ------------------------------------------------------------------ shared by the activities
# back button at layer (-79, 710) = window 39 (kitchen: 1105 = window 986); 96 wide = 77 on screen
pic("Menu.png", 96, 96, "ui.button", colour="ff4d6d", icon="back")
pic("Common_ArrowIndication.png", 64, 84, "ui.arrow")   # points down; scenes rotate it
pic("Common_cloud.png", 260, 130, "laundry.cloud_pic")

# tool buttons: bedroom at x 78/230/388, bathroom at 28/178/328, y 710..713; 110 wide (88 on screen)
# leaves a gap between neighbours 152 apart
for name, tool, on in (("broom_off.png", "broom", False), ("Broom_btnoff.png", "broom", False),
                       ("broom_on.png", "broom", True), ("broom_btnon.png", "broom", True),
                       ("sweeper_off.png", "sweeper", False), ("sweeper_btnoff.png", "sweeper", False),
                       ("sweeper_on.png", "sweeper", True), ("Sweeper_btnon.png", "sweeper", True),
                       ("towel_btnoff.png", "towel", False), ("towel_btnon.png", "towel", True)):
    pic(name, 110, 110, "ui.tool_button", tool=tool, on=on)

# Broom: its tip is the position + (-10, -180), so the picture is 400 tall with the bristles' edge at
# 380 from the top (20 px of bristles below the tip) and 10 left of the centre. The dust pan follows
# at + (100, -170): the pan's left edge (100 - 90) meets the bristles.
for i, name in enumerate(("broom_1.png", "broom_2.png", "broom_3.png", "Broom1.png", "Broom2.png",
                          "Broom3.png")):
    pic(name, 140, 400, "ui.broom_frame", frame=i % 3 + 1, tipx=(70 - 10) * SQ, tipy=200 + 180)
# Sweeper: tip = position + (-14, -110): 260 tall, nozzle edge 20 below the tip
for i, name in enumerate(("sweeper_1.png", "Sweeper1.png", "Sweeper2.png", "Sweeper3.png")):
    pic(name, 170, 260, "ui.sweeper_frame", frame=max(1, i), tipx=(85 - 14) * SQ, tipy=130 + 110)
# the pan holds an item at (w/2, h/2 - 20) in its own space
pic("dust-pan.png", 180, 120, "ui.dust_pan")
# towel: bedroom rubs with its centre, bathroom with centre + (0, 20); both well inside 130 x 100
pic("towel.png", 130, 100, "ui.towel_tool")
pic("BroomHint.png", 200, 200, "ui.broom_hint")   # shown at scale 0.5

# Bins, one frame for closed and open so the lid swap lines up. Bedroom bins 148 apart at x -56, 98,
# 246 (y 87), bathroom at -52, 95, 245 (y 97): 120 wide leaves a gap. The pan (180 x 120, held at
# finger - 50) must cover bin + (0, 60..100): reachable above each bin.
for colour in ("red", "pink", "blue"):
    pic(colour + "_dustbin_close.png", 120, 150, "ui.bin_", colour=colour, open_=False)
    pic(colour + "_close.png", 120, 150, "ui.bin_", colour=colour, open_=False)
    pic(colour + "_open.png", 120, 150, "ui.bin_", colour=colour, open_=True)

# ------------------------------------------------------------------ bedroom
pic("room_bg.png", 1000, 768, "rooms.bedroom_bg", sx=BGX)
pic("room_tv.png", 220, 240, "rooms.tv")                     # (-79, 262): half off the left edge
pic("room_fire.png", 280, 260, "rooms.fireplace")            # (463, 374)
pic("room_cupborad.png", 220, 330, "rooms.wardrobe")         # (246, 414)
pic("room_sofa.png", 360, 210, "rooms.sofa")                 # (880, 276)
pic("room_table.png", 240, 130, "rooms.coffee_table")        # (515, 151)
pic("room_photo_frame.png", 120, 140, "rooms.photo_frame")   # (-56, 513)
# papers and bottles: tapped for the broom hint, and the broom tip (finger - 180) must enter them while
# the finger stays >= 100. Bottles are 80 tall and drawn slim inside a finger-wide frame, so a bottle
# is smaller than the dust pan (180 x 120) that carries it. Bottle 0 stands on the mantelpiece at
# (480, 528): the mantel's top is at y 488.
for i in range(4):
    pic("paperTool%d.png" % i, 75, 60, "ui.paper", seed=i)
# bottles go in the blue bin, so every bottle is a blue glass; papers (pink bin) are pink
for i, col in enumerate(("38bdf8", "2563eb", "0ea5e9", "3b82f6", "06b6d4", "60a5fa")):
    pic("Bottle_Tool%d.png" % i, 75, 80, "ui.bottle", colour=col, seed=i)
# makeup: held at finger + 60 and must cover the red bin + (0, 30) = (-56, 117): finger near (-56, 57)
# = window x 58, inside the window
for i in range(3):
    pic("makeupTool%d.png" % i, 80, 80, "ui.makeup", kind=i)
# floor dust: sweeper tip = finger + (-14, -110). Patch 0 stands at x 1173, past the window's right
# edge (layer 1152): 210 wide puts its left edge at 1068, so fingers at window x 972..1024 reach it.
pic("Floor_Dust0.png", 210, 90, "ui.floor_dirt", seed=10)
for i in range(1, 6):
    pic("Floor_Dust%d.png" % i, 150, 80, "ui.floor_dirt", seed=10 + i)
# wall dust is rubbed with the towel's centre (= finger); patches 1..4 at (835, 578), (700, 670),
# (594, 580), (1017, 548); their arrows stand just beside them, so the patches stay moderate
for i, (w, h) in enumerate(((170, 120), (110, 100), (120, 100), (150, 90))):
    pic("room_dust_%d.png" % (i + 1), w, h, "ui.wall_dirt", seed=20 + i)

# ------------------------------------------------------------------ bathroom
pic("backgraund.png", 1000, 768, "rooms.bath_bg", sx=BGX)
# tiled wall over the floor from y 166 to the top, 1300 wide so it spans the window from (535, 466)
pic("bath-room.png", 1300, 600, "rooms.bath_wall")
pic("bath-tub.png", 420, 220, "rooms.bath_tub")              # (755, 284): blue items 1, 2 sit on it
pic("carpet.png", 260, 90, "rooms.bath_mat")                 # (1006, 78)
pic("drower.png", 200, 160, "rooms.drawer")                  # (776, 510)
pic("photo-frame.png", 110, 130, "rooms.photo_frame", colour="38bdf8", scene="face")
pic("towel-styand.png", 110, 280, "rooms.towel_stand", colour="f472b6")   # (-80, 237)
pic("towel-stand-2.png", 110, 300, "rooms.towel_stand", colour="4ade80")  # (1083, 252)
pic("wash-basin.png", 200, 260, "rooms.wash_basin")          # (276, 440)
# red items dragged at finger + 50 onto the red bin + (0, 50) = (-52, 147)
for i in range(1, 5):
    pic("RedDust_Tool%d.png" % i, 80, 80, "ui.red_item", kind=i)
# pink and blue items are tapped for the broom hint and found by the broom tip; blue 3 at y 35 keeps
# them 70 tall (a taller one would reach below the window)
for i in range(1, 4):
    pic("PinkDust_Tool%d.png" % i, 75, 70, "ui.coloured_item", colour="ff7ac3", kind=i)
    pic("BlueDust_Tool%d.png" % i, 75, 70, "ui.coloured_item", colour="3b82f6", kind=i)
for i in range(1, 6):
    pic("Sweeper_Tool%d.png" % i, 150, 75, "ui.floor_dirt", seed=30 + i)
# wall patches: towel point = finger + (0, 20); patch 4 at y 713 needs the finger at 693
for i in range(1, 5):
    pic("Towel_Tool%d.png" % i, 120, 90, "ui.wall_dirt", seed=40 + i, colour="6b5a45")

# ------------------------------------------------------------------ kitchen
pic("backgraund_kitchen1.png", 1000, 768, "rooms.kitchen_bg", sx=BGX)
# counter at (105, 428): x -255..465, y 343..513; it carries the marked niche where the bread maker
# goes (it moves to (-86, 374), the drop test point is (-101, 352)): offset (-191, -54) from the centre
pic("plate-form.png", 720, 170, "rooms.counter", niche_x=(360 - 191) * SQ, niche_y=85 + 54)
# upper cupboards 1 (284, 625) and 2 (100, 607), 170 x 170 each, side by side; lower cupboard 3
# (272, 288), 220 x 170. Inside, frame and door pictures of a cupboard share one frame so they line up.
pic("door_1_ineer.png", 170, 170, "rooms.cupboard_inner", shelves=1)
pic("door_1_close.png", 170, 170, "rooms.cupboard_frame")    # always on top: only the frame
pic("door_1_close-2.png", 170, 170, "rooms.door_closed", leaves=1)
pic("door_1_opan.png", 170, 170, "rooms.door_open", side="right")   # rack plates stand left of centre
pic("door_2_iner.png", 170, 170, "rooms.cupboard_inner", shelves=1)
pic("door_2_close.png", 170, 170, "rooms.door_closed", leaves=2)
pic("door_2_opan.png", 170, 170, "rooms.door_open", side="left")
pic("door_2_opan-2.png", 170, 170, "rooms.door_open", side="right")
pic("door_3_iner.png", 220, 170, "rooms.cupboard_inner", shelves=1)
pic("door_3_close.png", 220, 170, "rooms.door_closed", leaves=2, colour="f97316")
pic("door_3_opan.png", 220, 170, "rooms.door_open", side="left", colour="f97316")
pic("door_3_opan-2.png", 220, 170, "rooms.door_open", side="right", colour="f97316")
# rack in cupboard 1 at (253, 603), 188..318 inside the cupboard; plate n stands in slot n of one
# shared frame
for n in range(1, 6):
    pic("plate_%d.png" % n, 130, 100, "rooms.rack_plate", n=n)
# sink: inside (221, 417), front (226, 409) covers the lower half so the plate at (225, 408), scale
# 0.6, shows its top; the tap (200, 455) has its spout mouth at (215, 454), where the water hangs
pic("washBasin_ineer.png", 180, 90, "rooms.sink_inner")
pic("washbasin_kitchen.png", 200, 110, "rooms.sink_front")
pic("washBasin_nal.png", 80, 90, "rooms.tap", spout_x=(40 + 15) * SQ, spout_y=45)
# water: anchor (0.5, 1) at the spout, then anchor (0.5, 0) at y 404: 50 tall spans 404..454 both ways
for n in range(1, 11):
    pic("water_%d.png" % n, 36, 50, "rooms.water_stream", frame=n)
# stove front at (40, 384), knobs (32, 381) [touched through the rules' 75 x 60 knobRect, wider than
# the knob] and (94, 391), burners on its top edge
pic("stove.png", 200, 110, "rooms.stove")
pic("stove_btn_1.png", 46, 46, "rooms.knob")
pic("stove_btn_2.png", 46, 46, "rooms.knob", colour="3b82f6")
pic("stove_main_1.png", 72, 26, "rooms.burner")
pic("stove_main_2.png", 72, 26, "rooms.burner")
# flame at (-1, 415), scaled 1.3 high and shrunk to (1, 0) when switched off: it stands on its centre
pic("flame_1.png", 64, 80, "rooms.flame", frame=1)
pic("flame_2.png", 64, 80, "rooms.flame", frame=2)
pic("table.png", 320, 170, "rooms.dining_table")              # (458, 102): top at y ~170
pic("washbasin2.png", 180, 220, "rooms.side_cabinet")        # (1034, 287), drawn over the floor items
# fridge at (667, 386); slots at (707, 347), (705, 334), (708, 326) inside the open picture
pic("friz_opan.png", 240, 440, "rooms.fridge", open_=True, shelf_ys=(120, 215, 310, 370))
pic("friz_close.png", 240, 440, "rooms.fridge", open_=False)
# food held at finger + 82; its box (100 x 90) must cover its slot: easy inside the fridge
for n in range(1, 4):
    pic("friti_%d.png" % n, 100, 90, "rooms.food", kind=n)
pic("brad-maker.png", 130, 100, "rooms.bread_maker")      # held at finger + 82 onto (-101, 352)
pic("mixer.png", 90, 120, "rooms.mixer")                     # must cover (258, 294) in cupboard 3
# glass and jar are picked up by a finger: 60 across on screen
pic("glass.png", 75, 80, "rooms.glass")                      # shelf point (102, 571)
pic("glass-2.png", 75, 80, "rooms.glass", jar=True)          # shelf point (85, 582)
pic("plate.png", 140, 140, "rooms.plate")
pic("dust.png", 120, 100, "ui.dirt", seed=60, colour="7a5230")
# dustbin at (993, 43); the rubbish strip is (912..1112, 90..140), right above its rim (y ~130)
pic("dust_bin_opan.png", 180, 180, "ui.kitchen_bin", open_=True)
pic("dust_bin_closed.png", 180, 180, "ui.kitchen_bin", open_=False)
pic("towel_kitchen.png", 110, 90, "ui.towel_tool", colour="f472b6")
# loose things; stains are rubbed with the towel at the finger; #9 at (625, 11) is reachable at y >= 0
RUBBISH = (2, 3, 4, 5, 6, 12, 13, 14, 16, 17, 18, 19, 20, 21, 25, 27, 28)
STAINS = (8, 9, 10, 11, 15, 22, 23, 26)
for k, n in enumerate(RUBBISH):
    pic("dust_%d.png" % n, 75, 64, "ui.rubbish", kind=k, seed=n)
for k, n in enumerate(STAINS):
    pic("dust_%d.png" % n, 110, 80, "ui.stain", seed=k)

# ------------------------------------------------------------------ laundry
pic("backgraund_laundry.png", 1000, 768, "laundry.laundry_bg", sx=BGX)
pic("washbasin_Laundry.png", 220, 220, "laundry.utility_sink")   # (-6, 507), above the dirty pile
# machine body (506, 430): 380 x 460 spans 316..696, 200..660; the drum (540, 377) is at canvas
# (224, 283) of it; control row at y 550..593 in the top band
pic("washinig-machine.png", 380, 460, "laundry.washing_machine", drum_cx=(190 + 34) * SQ, drum_cy=230 + 53,
    drum_r=104)
pic("washing_machine_inner_2.png", 260, 220, "laundry.drum_back")
pic("washing_machine_inner_1.png", 260, 220, "laundry.drum_front")
# door (532, 372): one 400 x 250 frame for closed and open; the round door sits on the drum (centre
# (8, 5) from the sprite centre), the open one swings to the left of it. doorRect (510..580, 354..424)
# lies inside the drum.
for name, op in (("washing_machine_door_close.png", False), ("washing_machine_door_opan.png", True)):
    pic(name, 400, 250, "laundry.machine_door", open_=op, cx=(200 + 8) * SQ, cy=125 - 5, r=104)
# display (380, 574), power (441, 589), plus (483, 593), minus (525, 592). The power button is the
# panel's one touch target: 60 x 60 on screen (its frame reaches under the display's right end and
# the plus key; its disc stops short of the plus key's drawing). Plus and minus are decoration that
# no rule touches: small keys.
pic("washing_machine_no.png", 62, 34, "laundry.panel_display")
pic("washing_machine_28.png", 62, 34, "laundry.panel_display", digits="28")
pic("washing_machine_off.png", 75, 60, "laundry.power_button", on=False)
pic("washing_machine_on.png", 75, 60, "laundry.power_button", on=True)
pic("washing_machine_plus.png", 26, 26, "laundry.small_key", sign="+")
pic("washing_machine_mines.png", 26, 26, "laundry.small_key", sign="-")
pic("washing_machine_btn_2.png", 72, 72, "laundry.dial", front=False)
pic("washing_machine_btn_1.png", 56, 56, "laundry.dial", front=True)
# water rises from y 292 (anchor bottom) inside the drum circle centred 85 above its bottom
pic("water.png", 260, 170, "laundry.drum_water", cx=(130 + 3) * SQ, cy=170 - 85, r=98)
pic("buble_1.png", 130, 130, "laundry.bubbles", seed=1)
pic("buble_2.png", 110, 110, "laundry.bubbles", seed=2)
pic("shedow_b&w.png", 280, 60, "laundry.ground_shadow")
pic("shedow_clr.png", 280, 60, "laundry.ground_shadow")
# baskets (500, 114) and (818, 121), 300 x 180: the body sits 50 left of centre, where the clothes
# (450 / 754, 129) and the drop rectangles (370..460 / 670..760, 120..190) are; the right part holds
# a tag that shows which clothes belong there
for name, front, tag in (("basket_2.png", False, "white"), ("basket_1.png", True, "white"),
                         ("basket_clr_2.png", False, "colour"), ("basket_clr_1.png", True, "colour")):
    pic(name, 300, 180, "laundry.basket", front=front, tag=tag, body_off=-48 * SQ,
        colour="f3e3b3" if tag == "white" else "f4b183")
# clothes: garment i keeps its kind, colour and trim in every picture. Every group shares one frame
# per picture kind, and index i is drawn at its own spot of it, so the stacked sprites form a heap.
for i in range(8):
    # floor pile at raw (18..28, 190..200): 200 x 150 frames, dragged at finger + 50
    pic("blacknwhite_dirty_%d.png" % (i + 1), 200, 150, "laundry.pile_cloth", group="white", i=i)
    pic("colorcloth_dirty_%d.png" % (i + 1), 200, 150, "laundry.pile_cloth", group="colour", i=i)
    # basket heaps (scaleX 0.8 on top of the squeeze)
    for pre, grp in (("thumb_cth", "white"), ("thumb_clr_cth", "colour")):
        pic("%s_dirty_%d.png" % (pre, i + 1), 180, 110, "laundry.basket_cloth", sx=SQ * 0.8, group=grp, i=i,
            dirty=True)
        pic("%s_%d.png" % (pre, i + 1), 180, 110, "laundry.basket_cloth", sx=SQ * 0.8, group=grp, i=i,
            dirty=False)
    # drum (529, 373), scale 0.7: 180 x 180 is 126 across, inside the drum
    pic("dirtywmcloth_wht_%d.png" % (i + 1), 180, 180, "laundry.drum_cloth", group="white", i=i, dirty=True)
    pic("dirtywmcloth_clr_%d.png" % (i + 1), 180, 180, "laundry.drum_cloth", group="colour", i=i, dirty=True)
    pic("wm_white_%d.png" % (i + 1), 180, 180, "laundry.drum_cloth", group="white", i=i, dirty=False)
    pic("wm_clr_%d.png" % (i + 1), 180, 180, "laundry.drum_cloth", group="colour", i=i, dirty=False)

# ------------------------------------------------------------------ drying yard
pic("DV_reti.png", 1000, 340, "laundry.grass", sx=BGX)       # (512, 170): 0..340
pic("DV_water.png", 1000, 160, "laundry.lake", sx=BGX, frame=0)   # (512, 375)
for n in range(1, 20):
    pic("water_animation_%d.png" % n, 1000, 160, "laundry.lake", sx=BGX, frame=n)
pic("DV_sky.png", 1000, 312, "laundry.sky", sx=BGX)          # (512, 612): 456..768
pic("DV_tiles.png", 1000, 200, "laundry.paving", sx=BGX)     # (511, 144)
pic("DV_pali.png", 1000, 120, "laundry.garden_wall", sx=BGX)  # (513, 301)
# tree anchored at its base, placed at (-19, 546 - 200): sways about the foot of its trunk
pic("DV_tree.png", 260, 400, "laundry.tree", kind="big")
pic("DV_tree_1.png", 200, 300, "laundry.bush")              # (1115, 340): half beyond the right edge
pic("DV_tree_2.png", 200, 300, "laundry.bush")              # (-89, 340)
# line at (490, 587), scaleX 1.3: rope along the frame's middle (y 320 of 640), posts at 70 and 930
# (layer -69 and 1049, inside the window) reaching down to y 267
pic("DV_dori.png", 1000, 640, "laundry.clothesline", sx=BGX, line_y=320, posts=(70 * BGX, 930 * BGX))
# hung clothes: the top edge meets the line (~587), both pegs of each lie on it; heights follow the
# centres (417, 450, 434, 468, 453)
for i, h in enumerate((336, 270, 310, 240, 274)):
    pic("DV_clip_clothes_%d.png" % (i + 1), 160, h, "laundry.hung_cloth", i=i)
pic("DV_clip.png", 24, 52, "laundry.peg")
pic("Char_Shadow.png", 60, 16, "laundry.char_shadow")       # child of the princess, scaled (2.5, 3)
pic("DV_table.png", 260, 220, "laundry.yard_table")        # (-44, -10): top at y ~100
pic("DV_basket_shedow.png", 220, 150, "laundry.yard_basket", part="shadow")  # (14, 179)
pic("DV_basket.png", 220, 150, "laundry.yard_basket", part="body")
pic("DV_basket_up.png", 220, 60, "laundry.yard_basket", part="rim")          # (23, 184)
# basket clothes at (21, 200): dragged at the finger onto the princess's (x, 384)
for i, (w, h) in enumerate(((150, 100), (160, 104), (150, 96), (140, 92), (150, 100))):
    pic("DV_basket_cloth_%d.png" % (i + 1), w, h, "laundry.dry_basket_cloth", i=i)
pic("DV_clock.png", 260, 260, "laundry.clock")
pic("DV_minuteHand.png", 200, 200, "laundry.clock_hand", length=0.42, width=10)
pic("DV_sencondHourHand.png", 200, 200, "laundry.clock_hand", length=0.3, width=14, colour="ef4444")

# ------------------------------------------------------------------ ironing room
pic("Iron_view_bg.png", 1000, 768, "laundry.iron_bg", sx=BGX)
pic("IV_Photoframe.png", 140, 160, "rooms.photo_frame", colour="f472b6")    # (-30, 633)
# wardrobe (1081, 436), 560 x 600 (801..1361, reaching past the right edge); the clothes hang from
# its rail at x 852 + 50 i, y 535 (hook 70 above the centre: rail at y 605)
pic("IV_kabat.png", 560, 600, "laundry.wardrobe_open", rail_y=300 - (605 - 436), part="back")
pic("IV_part.png", 560, 600, "laundry.wardrobe_open", rail_y=300 - (605 - 436), part="front")
# ironing board (303, 119), 760 x 260: x -77..683, the board's top at y ~250 (frame y 10), the cloth
# lies at (233, 210), the iron rests at its right end (607, 292) and the finished pile at its left
pic("IV_table.png", 760, 260, "laundry.ironing_board", top_y=10)
pic("IV_shadow.png", 760, 260, "laundry.ironing_board", top_y=10, shadow=True)
pic("IV_tool.png", 150, 110, "laundry.iron", hot=False)
pic("IV_use.png", 150, 110, "laundry.iron", hot=True)
pic("IV_tool_shadow.png", 130, 40, "laundry.iron", shadow=True)
for i in range(6):
    pic("kabat_creas_cloth_%d.png" % (i + 1), 80, 140, "laundry.hanging_cloth", i=i)
    # on the board: cloth spread flat, the same frame for creased and ironed
    pic("creas_cloth_%d.png" % (i + 1), 300, 120, "laundry.board_cloth", i=i, state="creased")
    pic("small_cloth_%d.png" % (i + 1), 300, 120, "laundry.board_cloth", i=i, state="ironed")
    pic("complete_cloth_%d.png" % (i + 1), 130, 80, "laundry.folded_cloth", i=i)

# ------------------------------------------------------------------ particle textures (named by the plists)
pic("particle_spark.png", 32, 32, "ui.particle_spark", sx=1.0)
pic("particle_confetti.png", 24, 24, "ui.particle_confetti", sx=1.0)
pic("particle_heart.png", 32, 32, "ui.particle_heart", sx=1.0)
pic("particle_smoke.png", 48, 48, "ui.particle_smoke", sx=1.0)

# ------------------------------------------------------------------ sounds
# (file, kind, recipe): kind "voice" speaks the text; "sfx" names a recipe in audio.py; "music" a tune
SOUNDS = []


def voice(name, words):
    SOUNDS.append((name, "voice", words))


def sfx(name, recipe):
    SOUNDS.append((name, "sfx", recipe))


# the words each clip says: what its file name means, spelled right and grammatical (the file keeps
# its name). "Too Good" is praise, said "So good!"; a lone "Great!" or "Perfect!" loses its last
# sound in the synthetic voice, so those two praise in a short sentence.
for n, w in (("Good Job", "Good job!"), ("great", "Great work!"), ("Perfect", "That's perfect!"), ("Too Good", "So good!"),
             ("Very good", "Very good!"), ("Well Done", "Well done!"), ("Wonderful", "Wonderful!"),
             ("Oppppsss", "Oops!"), ("ow not there", "Oh, not there."),
             ("That's Not a right one", "That's not the right one."), ("THAT'S NOT RIGHT", "That's not right."),
             ("Try again", "Try again!"),
             ("bathroom is so messy let's clean it", "The bathroom is very messy! Let's clean it."),
             ("kitchen should be clean let's put all the things proper",
              "The kitchen should be clean. Let's put all the things in their places."),
             ("Oh! These clothes are very dirty,help her to wash the clothes",
              "Oh! These clothes are very dirty. Help her wash the clothes."),
             ("Hang these cloths on the thread", "Hang these clothes on the line."),
             ("Its time to iron the cloths", "It's time to iron the clothes."),
             ("Oh!! It's always difficult to stay in a dirty room. So, let start the cleaning",
              "Oh! It's always hard to stay in a dirty room. So, let's start the cleaning!"),
             ("my vellomar", "My Vellomar!"),
             ("Put these cloths in the correct basket according to their color",
              "Put these clothes in the right basket, by their color."),
             ("Put the white cloths into the machine", "Put the white clothes into the machine."),
             ("put the colored cloths into the machine", "Put the colored clothes into the machine."),
             ("leave it for some time", "Leave it for some time."),
             ("Wait until the cloths dry off", "Wait until the clothes are dry."),
             ("Take the dress for iron", "Take the dress for ironing."),
             ("Bring these cloths out", "Bring these clothes out."),
             ("One more", "One more!"), ("Take another", "Take another!"),
             ("Now fold it", "Now fold it all up."), ("Fold this one", "Fold this one."),
             # the idle help's reminder, when a room has no instruction of its own for the next step
             ("Look here", "Look here! Try this one.")):
    voice(n + ".mp3", w)

for name, recipe in (("Tap Button.mp3", "tap"), ("Other button.mp3", "tap2"), ("play button.mp3", "play"),
                     ("Animation_Tap.mp3", "boing"), ("sparkel.mp3", "sparkle"),
                     ("Tool Complate Particle.mp3", "chime"), ("PhaseCompleteParticle.mp3", "fanfare"),
                     ("broom stick.mp3", "broom"), ("Mop sweep.mp3", "sweep"), ("towel.mp3", "rub"),
                     ("Water pour in sink.mp3", "water"), ("Washing mashine run.mp3", "machine"),
                     ("Washing machine door open.mp3", "door_open"),
                     ("Washing mashine door close.mp3", "door_close"), ("clock timer.mp3", "tick"),
                     ("stove sound.mp3", "stove"), ("stove on off.mp3", "knob"), ("iron.mp3", "steam"),
                     ("clip.mp3", "clip"), ("Fridge Close.mp3", "fridge"), ("put in dust bin.mp3", "bin"),
                     ("object Put.mp3", "put"), ("glass and jar pick.mp3", "clink"),
                     ("Washing machine On.mp3", "machine_on")):
    sfx(name, recipe)

SOUNDS.append(("main screen.mp3", "music", "main"))
SOUNDS.append(("level screen.mp3", "music", "level"))

# ------------------------------------------------------------------ particles, skeletons, strings
# particle files: (file, recipe in particles.py, texture)
PARTICLES = [
    ("ToolCompleteParticle.plist", "sparkles", "particle_spark.png"),
    ("PhaseCompleteParticle.plist", "confetti", "particle_confetti.png"),
    ("HeartParticle.plist", "hearts", "particle_heart.png"),
    ("SkyParticle.plist", "sky", "particle_spark.png"),
    ("IronSmoke.plist", "steam", "particle_smoke.png"),
]

# skeletons: (base name, builder in skeletons.py). Atlas pages are "<name>.png"; none of those names
# is a picture the scenes ask for.
SKELETONS = [("girl", "girl"), ("Princess", "princess"), ("charecter", "ironer"), ("Back", "back"),
             ("sun", "sun")]

EXTRA = ["MultiLanguage.plist"]
