Dim a(3), b, s
Sub Main
    On Error Resume Next
    ReDim b(2, 2) : b(1, 1) = Array(1, "x", Null, Empty, True, 2.5)
    a(0) = b : a(1) = a
    Application.Out a(2), s, (s)
    Application.Value = Application.Self.Value & Mid("abc", 2) & Hex(-1)
    For Each v In Split("a,b,,c", ",") : s = s & UCase(v) & Len(v) : Next
    Select Case CInt("12") + &HFF& \ 3 Mod 2
    Case 1, "2" : s = Replace(s, "A", "z", 1, -1, 1)
    Case Else : Err.Raise 5
    End Select
    With Application : .Fail : End With
    Do Until i > 3 : i = i + 1 : Loop
    x = Application
    Set y = Application.Self
    If y Is Application.Self Then MsgBox InputBox("q", "t", x)
End Sub
