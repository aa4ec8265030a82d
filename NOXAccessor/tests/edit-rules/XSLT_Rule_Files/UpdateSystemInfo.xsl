<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension" exclude-result-prefixes="external">
  <xsl:output method="xml" encoding="UTF-8"/>
  <!-- Every run stops. -->
  <xsl:template match="/">
    <xsl:message terminate="yes">refused</xsl:message>
  </xsl:template>
</xsl:stylesheet>
