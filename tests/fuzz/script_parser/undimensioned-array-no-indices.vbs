' An array never dimensioned, indexed with no indices, once read element 0 of nothing.
Sub Main()
    On Error Resume Next
    Dim a()
    x = a()
    a()
    a() = 5
    Call a()
End Sub
