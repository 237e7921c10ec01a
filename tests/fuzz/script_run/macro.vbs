Option Explicit
Dim doc, i, x(3), s
Const Limit = &H10
Sub Main()
    Set doc = Application.ActiveDocument
    If doc Is Nothing Then MsgBox "no document", vbExclamation : Exit Sub
    On Error Resume Next
    For i = 0 To doc.TotalPoint - 1 Step 1
        doc.GetPoint2 i, x(0), x(1), x(2)
        Select Case x(2)
        Case 1, 3: s = s & "(" & x(0) & "," & x(1) & ")"
        Case Else
        End Select
    Next
    Do While doc.ViewNextCode() : Loop
    With doc
        .Width = .Width + _
            10
    End With
    MsgBox Replace(s, ")(", ") (")
End Sub
Function F(ByVal a, ByRef b)
    F = Not a And b Or -a ^ 2 \ 3 Mod 2 = 1
    While a > 0 : a = a - 1 : Wend
End Function
