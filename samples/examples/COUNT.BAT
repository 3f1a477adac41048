@ECHO OFF
REM Another example batch file of the sample distribution.
FOR %%N IN (1 2 3) DO ECHO %%N
