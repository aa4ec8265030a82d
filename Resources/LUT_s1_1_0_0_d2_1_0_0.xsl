<?xml version="1.0" encoding="UTF-8"?>
<!--
  Look-up tables 1.1 to 2.1.
  The older layout of this section is not restructured: the section is
  copied unchanged. A 2.1 document carries no version marker of its own.
  The stylesheet is the identity transformation: elements, attributes,
  namespace declarations, text, comments and processing instructions are
  copied as they are, in document order.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>
  <xsl:template match="@*|node()">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
