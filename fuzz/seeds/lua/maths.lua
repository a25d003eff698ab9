local v = SLB.Vector(3, 4)
v:Normalize() v.z = 2
local c = SLB.FloatColor('10 20 30 40')
c:Normalize() c.g = 1
local d = SLB.Color('#80102030')
d:SetColor(1, 2, 3, 4) d:SetB(5)
return v:GetLength(), v:DotProduct(SLB.Vector(1, 1)), c:GetPackedColor(), d:GetPackedColor(), SLB.Color('#12'):GetPackedColor()
