"""The kit the generators of tools/ build their files from; no generator imports another.

    city     the city map's geometry, read from assets/city/Downtown.city: cell(row, col, y)
    levels   the level plan and what the level generators and the gameplay scene share about
             each level: the spots it is built on, the robot's poses, the coordinator's tables
    ui       the UI builders (rect transforms, images, texts, buttons, dialogs, hint strips) and
             the screens' colours
    world    scene objects: transforms, meshes, people, cars, fire, paths, cameras, markers
    gunmen   the enemies' build and poses
    picture  PNG files drawn pixel by pixel
"""
