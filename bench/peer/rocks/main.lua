-- The play-room workload, timed: N rocks drift, wrap and spin in a 768 x 768 room while a controller fires a
-- laser every 4 steps; a laser touching a rock or leaving the room is destroyed. Run as
--   <runtime> bench/peer/rocks N STEPS
-- it warms up, times STEPS calls of update() (no drawing) and prints one line:
--   peer rocks N: mean update U us over S steps, F fired, H hits
-- then quits.

local ROOM = 768
local MARGIN = 16 -- a rock wraps once it is this far past an edge
local ROCK_HALF = 16 -- rocks are 32 x 32 boxes around their position, turned by their angle
local LASER_HALF = 1 -- lasers are 2 x 2 boxes
local LASER_SPEED = 8
local WARMUP_STEPS = 200

-- Rocks are bucketed by position into square cells each step; a laser looks only at the cells a rock
-- touching it could be in. The grid covers the room and its wrap margins.
local CELL = 64
local GRID_ORIGIN = -CELL
local COLUMNS = math.floor((ROOM + 2 * CELL) / CELL) + 1
local REACH = ROCK_HALF * math.sqrt(2) + LASER_HALF -- the farthest a touching rock's centre can be

local rad, sin, cos, abs, floor, min, max = math.rad, math.sin, math.cos, math.abs, math.floor, math.min, math.max

-- Rocks: one array per field, index 1..rockCount.
local rockCount = 0
local rockX, rockY, rockDX, rockDY, rockAngle = {}, {}, {}, {}, {}
-- The bucket grid: cellFirst[cell] is the first rock of a cell, nextInCell[rock] the next one (0 ends).
local cellFirst, nextInCell = {}, {}
-- Lasers: one array per field, index 1..laserCount; a destroyed laser is replaced by the last one.
local laserCount = 0
local laserX, laserY, laserDX, laserDY = {}, {}, {}, {}

local stepCount, fired, hits = 0, 0, 0

local function cellOf(column, row)
  return row * COLUMNS + column + 1
end

local function columnOf(v)
  return min(COLUMNS - 1, max(0, floor((v - GRID_ORIGIN) / CELL)))
end

-- One axis of the margin wrap: below -MARGIN it gains the room and both margins; then, read again, past the
-- far margin it loses them.
local function wrap(v)
  if v < -MARGIN then v = v + ROOM + 2 * MARGIN end
  if v > ROOM + MARGIN then v = v - ROOM - 2 * MARGIN end
  return v
end

local function setUp(n)
  local rng = love.math.newRandomGenerator(12345)
  rockCount = n
  for i = 1, n do
    local direction = rad(rng:random(0, 359))
    rockX[i] = rng:random() * ROOM
    rockY[i] = rng:random() * ROOM
    rockDX[i] = cos(direction) -- speed 1; y grows downwards, angles turn anticlockwise
    rockDY[i] = -sin(direction)
    rockAngle[i] = 0
    nextInCell[i] = 0
  end
  for c = 1, COLUMNS * COLUMNS do cellFirst[c] = 0 end
end

local function fireLaser(direction)
  laserCount = laserCount + 1
  laserX[laserCount], laserY[laserCount] = 384, 385
  laserDX[laserCount] = LASER_SPEED * cos(rad(direction))
  laserDY[laserCount] = -LASER_SPEED * sin(rad(direction))
  fired = fired + 1
end

local function removeLaser(i)
  local last = laserCount
  laserX[i], laserY[i], laserDX[i], laserDY[i] = laserX[last], laserY[last], laserDX[last], laserDY[last]
  laserCount = last - 1
end

-- Whether the laser at (x, y) touches a rock: the laser's box against the bounding box of the rock's turned
-- box, for the rocks in the cells around it.
local function touchesRock(x, y)
  local c0, c1 = columnOf(x - REACH), columnOf(x + REACH)
  local r0, r1 = columnOf(y - REACH), columnOf(y + REACH)
  for row = r0, r1 do
    for column = c0, c1 do
      local rock = cellFirst[cellOf(column, row)]
      while rock ~= 0 do
        local a = rad(rockAngle[rock])
        local reach = ROCK_HALF * (abs(cos(a)) + abs(sin(a))) + LASER_HALF
        if abs(rockX[rock] - x) < reach and abs(rockY[rock] - y) < reach then return true end
        rock = nextInCell[rock]
      end
    end
  end
  return false
end

local function update()
  -- The controller: a laser every 4 steps, turning 7 degrees each time.
  local step = stepCount
  stepCount = step + 1
  if step % 4 == 0 then fireLaser((step * 7) % 360) end

  -- The rocks: wrap, turn a degree, move, and go into the cell they are now in.
  for c = 1, COLUMNS * COLUMNS do cellFirst[c] = 0 end
  for i = 1, rockCount do
    local x, y = wrap(rockX[i]) + rockDX[i], wrap(rockY[i]) + rockDY[i]
    rockX[i], rockY[i] = x, y
    rockAngle[i] = rockAngle[i] + 1
    local c = cellOf(columnOf(x), columnOf(y))
    nextInCell[i] = cellFirst[c]
    cellFirst[c] = i
  end

  -- The lasers: move; one wholly outside the room, or touching a rock, is destroyed.
  local i = 1
  while i <= laserCount do
    local x, y = laserX[i] + laserDX[i], laserY[i] + laserDY[i]
    laserX[i], laserY[i] = x, y
    local outside = x + LASER_HALF < 0 or x - LASER_HALF > ROOM or y + LASER_HALF < 0 or y - LASER_HALF > ROOM
    if outside then
      removeLaser(i)
    elseif touchesRock(x, y) then
      hits = hits + 1
      removeLaser(i)
    else
      i = i + 1
    end
  end
end

function love.load(args)
  local n, steps = tonumber(args[1]), tonumber(args[2])
  if n == nil or steps == nil or n < 1 or steps < 1 then
    print("usage: <runtime> bench/peer/rocks N STEPS")
    love.event.quit(2)
    return
  end
  n, steps = floor(n), floor(steps)
  setUp(n)
  for _ = 1, WARMUP_STEPS do update() end
  local start = love.timer.getTime()
  for _ = 1, steps do update() end
  local seconds = love.timer.getTime() - start
  print(string.format("peer rocks %d: mean update %.3f us over %d steps, %d fired, %d hits", n,
                      seconds * 1e6 / steps, steps, fired, hits))
  love.event.quit(0)
end
