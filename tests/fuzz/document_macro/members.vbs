Sub Main
    Doc.SetCode 2, &H41, False
    Doc.AddPoint 100, 100, 3
    Doc.AddPoint 100, 700, 0
    Doc.AddPoint 700, 700, 1
    Doc.AddPoint 700, 100, 5
    Dim x, y, f
    Doc.GetPoint 0, x, y, f
    Doc.MovePoint 1, x + 32000, y, f
    Doc.Select 0, Doc.TotalPoint - 1
    Doc.MoveSelectedPoint -50, 20
    Doc.SetLeftRightSideBearing 10, 20, True
    Doc.SetTopBottomSideBearing 5, 7
    Doc.Width = Doc.Width + 100
    Doc.VerticalCenter = 500
    Doc.Copy
    Doc.Reverse
    Doc.Paste
    Doc.DeleteOverlapOutline
    Doc.SelectAll
    Doc.Cut
    Doc.ViewNextCode
    Doc.SetCode2 1, &H42, True, True
    Doc.ViewPreviousCode
    MsgBox Doc.GetCode(1) & Doc.IsRegisteredCode(2, &H4E00, False) & Doc.GetNoRegisteredEUDCCode
    Doc.Ascent = 900: Doc.Descent = 124
    Doc.UnSelectAll
    Doc.Delete
End Sub
