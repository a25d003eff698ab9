local w = SLB.CBaseWidget()
g_Root:AddChild(w)
w:LoadFromFile('xml/screens/common/dialog.xml')
local b = w:GetChildByTag(100, true)
local list = {}
for n = 1, 50 do list[n] = SLB.CBaseWidget() w:AddChild(list[n]) end
w:RemoveAllChildren()
return b, #list, g_Scene == g_Root
